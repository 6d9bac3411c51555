#include "DBControls.h"

#include <QFont>
#include "ColunasGrade.h"
#include "DateEdit.h"
#include "Messages.h"
#include "VexaUtils.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QDialog>
#include <QHeaderView>
#include <QMetaMethod>
#include <QKeyEvent>
#include <QLocale>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "db/TextoData.h"

namespace ui {

namespace {

QLocale brLocale()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Follows the dataset: disabled while there is no row to write to. A control its form
// disabled (setEnabled(false), which Qt records as WA_ForceDisabled) stays so; the
// control's own disabling clears that mark, so a later lock by the form is still seen.
void followModify(QWidget *w, bool canModify)
{
    if (w->testAttribute(Qt::WA_ForceDisabled))
        return;
    w->setEnabled(canModify);
    if (!canModify)
        w->setAttribute(Qt::WA_ForceDisabled, false);
}

QString editText(const QVariant &v, const db::FieldDef *f)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (f && f->type == db::FieldType::Double) {
        if (f->displayFormat == QLatin1String("currency"))
            return brLocale().toString(v.toDouble(), 'f', 2).remove(QLatin1Char('.'));
        bool decimais = false;
        const int casas = f->displayFormat.toInt(&decimais);
        if (decimais)
            return brLocale().toString(v.toDouble(), 'f', casas).remove(QLatin1Char('.'));
        QString s = brLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        return s.remove(QLatin1Char('.'));
    }
    return displayText(v, f);
}

} // namespace

QString displayText(const QVariant &v, const db::FieldDef *f)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
        // "currency": R$ and two decimals; "currency3": R$ and three decimals...
        if (f && f->displayFormat.startsWith(QLatin1String("currency"))) {
            bool ok = false;
            const int casas = f->displayFormat.mid(8).toInt(&ok);
            return formatarmoeda(v.toDouble(), ok && casas >= 0 && casas <= 6 ? casas : 2);
        }
        if (f && !f->displayFormat.isEmpty()) {
            bool ok = false;
            const int decimals = f->displayFormat.toInt(&ok);
            if (ok)
                return brLocale().toString(v.toDouble(), 'f', decimals);
        }
        return brLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

QString qtInputMask(const QString &editMask)
{
    if (editMask.isEmpty())
        return QString();
    const QStringList parts = editMask.split(QLatin1Char(';'));
    QString mask = parts.value(0);
    mask.remove(QLatin1Char('!'));
    const QString blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2].left(1) : QStringLiteral("_");
    return mask + QLatin1Char(';') + blank;
}

// ---------------------------------------------------------------- FieldLink

namespace {

QString legendalimpa(const QLabel *l)
{
    QString t = l->text();
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    t = t.trimmed();
    // "R$", "%" and the like sit between a caption and its field
    return t.contains(QRegularExpression(QStringLiteral("[A-Za-zÀ-ú]{2}"))) && t != QLatin1String("R$") ? t : QString();
}

QLayout *layoutde(QLayout *l, QWidget *w)
{
    if (!l)
        return nullptr;
    if (l->indexOf(w) >= 0)
        return l;
    for (int i = 0; i < l->count(); ++i)
        if (QLayout *sub = l->itemAt(i)->layout())
            if (QLayout *achado = layoutde(sub, w))
                return achado;
    return nullptr;
}

QString legendadolayout(QLayout *l, QWidget *w)
{
    auto rotulo = [](QLayoutItem *item) -> QString {
        auto *lb = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return lb ? legendalimpa(lb) : QString();
    };
    if (auto *f = qobject_cast<QFormLayout *>(l)) {
        if (auto *lb = qobject_cast<QLabel *>(f->labelForField(w)))
            return legendalimpa(lb);
        return QString();
    }
    const int i = l->indexOf(w);
    if (auto *g = qobject_cast<QGridLayout *>(l)) {
        int linha, coluna, linhas, colunas;
        g->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
        for (int c = coluna - 1; c >= 0; --c) {
            const QString t = rotulo(g->itemAtPosition(linha, c));
            if (!t.isEmpty())
                return t;
            if (g->itemAtPosition(linha, c) && g->itemAtPosition(linha, c)->widget()
                && !qobject_cast<QLabel *>(g->itemAtPosition(linha, c)->widget()))
                break;
        }
        return linha > 0 ? rotulo(g->itemAtPosition(linha - 1, coluna)) : QString();
    }
    for (int k = i - 1; k >= 0; --k) {
        const QString t = rotulo(l->itemAt(k));
        if (!t.isEmpty())
            return t;
        if (l->itemAt(k)->widget() && !qobject_cast<QLabel *>(l->itemAt(k)->widget()))
            break;
    }
    return QString();
}

// The caption the user reads beside a control: its buddy label, or the label before it (or
// above it) in its layout.
QString legendadocontrole(QWidget *w)
{
    QWidget *pai = w->parentWidget();
    if (!pai)
        return QString();
    for (QLabel *l : pai->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (l->buddy() == w)
            return legendalimpa(l);
    QLayout *l = layoutde(pai->layout(), w);
    return l ? legendadolayout(l, w) : QString();
}

} // namespace

FieldLink::FieldLink(QObject *owner, db::Dataset *dataset, const QString &field)
    : QObject(owner), m_ds(dataset), m_field(field.toUpper())
{
    if (!dataset)
        return;
    // messages about the field name it by the caption beside its control
    if (auto *w = qobject_cast<QWidget *>(owner))
        w->installEventFilter(this);
    connect(dataset, &db::Query::currentChanged, this, &FieldLink::changed);
    connect(dataset, &db::Query::rowsChanged, this, &FieldLink::changed);
    connect(dataset, &db::Dataset::stateChanged, this, &FieldLink::changed);
    connect(dataset, &db::Dataset::fieldChanged, this, [this](const QString &name) {
        if (name.compare(m_field, Qt::CaseInsensitive) == 0)
            emit changed();
    });
}

bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent()) {
        watched->removeEventFilter(this);
        if (m_ds && !m_ds->hasFieldLabel(m_field)) {
            const QString legenda = legendadocontrole(static_cast<QWidget *>(watched));
            if (!legenda.isEmpty())
                m_ds->setFieldLabel(m_field, legenda);
        }
    }
    return false;
}

const db::FieldDef *FieldLink::fieldDef() const
{
    return m_ds ? m_ds->fieldDef(m_field) : nullptr;
}

bool FieldLink::canModify() const
{
    return m_ds && m_ds->active() && m_ds->recNo() >= 0 && m_ds->hasField(m_field);
}

QVariant FieldLink::value() const
{
    if (!m_ds || !m_ds->active() || m_ds->recNo() < 0 || !m_ds->hasField(m_field))
        return QVariant();
    return m_ds->value(m_field);
}

bool FieldLink::write(const QVariant &v)
{
    if (!canModify())
        return false;
    try {
        if (!m_ds->editing())
            m_ds->edit();
        m_ds->setValue(m_field, v);
        return true;
    } catch (const db::DbError &e) {
        error(QStringLiteral("ERRO"), e.message());
        return false;
    }
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(db::Dataset *dataset, const QString &field, QWidget *parent)
    : QLineEdit(parent), m_link(new FieldLink(this, dataset, field))
{
    connect(m_link, &FieldLink::changed, this, &DBEdit::reload);
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_dirty = true;
        const db::FieldDef *f = m_link->fieldDef();
        if (f && f->type == db::FieldType::String)
            commitText(); // text goes in as typed
    });
    connect(this, &QLineEdit::editingFinished, this, [this] { commitText(); });
    if (dataset)
        connect(dataset, &db::Dataset::updatingRecord, this, [this] { commitText(); });
    reload();
}

bool DBEdit::commitText()
{
    if (!m_dirty || m_loading)
        return true;
    m_dirty = false;
    QString t = text();
    const db::FieldDef *f = m_link->fieldDef();
    if (f && (f->type == db::FieldType::Date || f->type == db::FieldType::Timestamp)
        && !t.contains(QRegularExpression(QStringLiteral("\\d"))))
        t.clear();
    const QVariant v = t.isEmpty() && f && f->type != db::FieldType::String ? QVariant() : QVariant(t);
    m_loading = true;
    const bool ok = m_link->write(v);
    m_loading = false;
    if (!ok)
        m_dirty = true;
    else if (f && (f->type == db::FieldType::Date || f->type == db::FieldType::Timestamp))
        reload(); // "17012027" shows as 17/01/2027
    return ok;
}

void DBEdit::reload()
{
    if (m_loading)
        return;
    const db::FieldDef *f = m_link->fieldDef();
    // a date takes its digits without a mask (the one date editor's typing)
    const bool data = f && (f->type == db::FieldType::Date || f->type == db::FieldType::Timestamp);
    if (f && !data && inputMask().isEmpty() && !f->editMask.isEmpty())
        setInputMask(qtInputMask(f->editMask));
    // a limit set on the control that is narrower than the column stays
    if (f && f->type == db::FieldType::String && f->size > 0 && inputMask().isEmpty())
        setMaxLength(qMin(maxLength(), f->size));
    m_recarregando = true;
    setReadOnly(!m_link->canModify());
    m_recarregando = false;
    m_loading = true;
    // money that cannot be typed into shows as everywhere else ("R$ 1.234,56")
    const bool moeda = f && f->type == db::FieldType::Double && f->displayFormat.startsWith(QLatin1String("currency"));
    const QString t = moeda && (isReadOnly() || !isEnabled()) ? ui::displayText(m_link->value(), f)
                                                             : editText(m_link->value(), f);
    if (t != text())
        setText(t);
    m_loading = false;
    m_dirty = false;
}

void DBEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if ((event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange) && !m_recarregando
        && !m_loading && !m_dirty)
        reload();
}

DBDateEdit::DBDateEdit(db::Dataset *dataset, const QString &field, QWidget *parent)
    : DBEdit(dataset, field, parent)
{
    comportamentodata(this, [this](const QDate &d) {
        if (isReadOnly())
            return;
        setText(d.toString(QStringLiteral("dd/MM/yyyy")));
        emit textEdited(text());
        commitText();
    });
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(db::Dataset *dataset, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent), m_link(new FieldLink(this, dataset, field))
{
    connect(m_link, &FieldLink::changed, this, &DBMemo::reload);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_loading = true;
        m_link->write(toPlainText());
        m_loading = false;
    });
    reload();
}

void DBMemo::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    const QString t = m_link->value().toString();
    if (t != toPlainText())
        setPlainText(t);
    m_loading = false;
    setReadOnly(!m_link->canModify());
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(db::Dataset *dataset, const QString &field, const QVariant &valueChecked,
                       const QVariant &valueUnchecked, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), m_link(new FieldLink(this, dataset, field)), m_checked(valueChecked),
      m_unchecked(valueUnchecked)
{
    connect(m_link, &FieldLink::changed, this, &DBCheckBox::reload);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (m_loading)
            return;
        m_loading = true;
        if (!m_link->write(on ? m_checked : m_unchecked))
            setChecked(!on);
        m_loading = false;
    });
    reload();
}

namespace {
bool checkBoxEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

void DBCheckBox::setEmptyValue(const QVariant &value)
{
    m_empty = value;
    reload();
}

void DBCheckBox::writeShown()
{
    if (!checkBoxEmpty(m_link->value()))
        return;
    m_loading = true;
    m_link->write(isChecked() ? m_checked : m_unchecked);
    m_loading = false;
}

void DBCheckBox::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    QVariant v = m_link->value();
    if (checkBoxEmpty(v))
        v = m_empty;
    setChecked(v.isValid() && v.toString() == m_checked.toString());
    m_loading = false;
    followModify(this, m_link->canModify());
}

// ---------------------------------------------------------------- DBComboBox

void showComboValue(QComboBox *combo, const QString &value)
{
    const int i = combo->findText(value);
    // a stored value the list does not offer ("Estornado") is still shown, not chosen
    combo->setPlaceholderText(i < 0 && !combo->isEditable() ? value : QString());
    if (i >= 0)
        combo->setCurrentIndex(i);
    else if (combo->isEditable())
        combo->setEditText(value);
    else
        combo->setCurrentIndex(-1);
}

DBComboBox::DBComboBox(db::Dataset *dataset, const QString &field, const QStringList &items, QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, dataset, field))
{
    addItems(items);
    connect(m_link, &FieldLink::changed, this, &DBComboBox::reload);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (m_loading)
            return;
        m_loading = true;
        m_link->write(t);
        m_loading = false;
    });
    reload();
}

void DBComboBox::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    showComboValue(this, m_link->value().toString());
    m_loading = false;
    followModify(this, m_link->canModify());
}

// ---------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(db::Dataset *dataset, const QString &field, const QStringList &items,
                           const QString &caption, int columns, const QVariantList &values, QWidget *parent)
    : QGroupBox(caption, parent), m_link(new FieldLink(this, dataset, field)), m_group(new QButtonGroup(this))
{
    auto *grade = new QGridLayout(this);
    const int colunas = qMax(1, columns);
    const int linhas = (int(items.size()) + colunas - 1) / colunas;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(field).arg(i));
        m_group->addButton(b, i);
        grade->addWidget(b, i % linhas, i / linhas);
        m_values << (i < values.size() ? values[i] : QVariant(items[i]));
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int i) {
        if (m_loading)
            return;
        m_loading = true;
        const bool ok = m_link->write(m_values.value(i));
        m_loading = false;
        if (!ok) {
            reload();
            return;
        }
        emit itemClicked(i);
    });
    connect(m_link, &FieldLink::changed, this, &DBRadioGroup::reload);
    reload();
}

int DBRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void DBRadioGroup::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    const QVariant v = m_link->value();
    int found = -1;
    for (int i = 0; i < m_values.size() && v.isValid(); ++i)
        if (m_values[i].toString() == v.toString()) {
            found = i;
            break;
        }
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(m_group->id(b) == found);
    m_group->setExclusive(true);
    m_loading = false;
    followModify(this, m_link->canModify());
}

// ---------------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(db::Dataset *dataset, const QString &field, db::Query *list,
                                   const QString &keyField, const QString &listField, QWidget *parent)
    : QComboBox(parent), m_link(new FieldLink(this, dataset, field)), m_list(list), m_keyField(keyField),
      m_listField(listField)
{
    connect(m_link, &FieldLink::changed, this, &DBLookupComboBox::reload);
    if (list)
        connect(list, &db::Query::rowsChanged, this, &DBLookupComboBox::reloadList);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading || i < 0)
            return;
        m_loading = true;
        m_link->write(itemData(i));
        m_loading = false;
    });
    reloadList();
}

void DBLookupComboBox::reloadList()
{
    m_loading = true;
    clear();
    if (m_list && m_list->active())
        for (int r = 0; r < m_list->recordCount(); ++r)
            addItem(m_list->valueAt(r, m_listField).toString(), m_list->valueAt(r, m_keyField));
    m_loading = false;
    reload();
}

void DBLookupComboBox::reload()
{
    if (m_loading)
        return;
    m_loading = true;
    const QVariant v = m_link->value();
    int found = -1;
    for (int i = 0; i < count() && v.isValid(); ++i)
        if (itemData(i).toString() == v.toString()) {
            found = i;
            break;
        }
    setCurrentIndex(found);
    m_loading = false;
    followModify(this, m_link->canModify());
}

// ---------------------------------------------------------------- DatasetModel

DatasetModel::DatasetModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void DatasetModel::setDataset(db::Query *q)
{
    beginResetModel();
    disconnect(m_c1);
    disconnect(m_c2);
    disconnect(m_c3);
    disconnect(m_c4);
    m_q = q;
    if (q) {
        // the rows are already in the dataset when it tells: the view takes them as inserted
        m_c4 = connect(q, &db::Query::rowsFetched, this, [this](int first, int count) {
            beginInsertRows(QModelIndex(), first, first + count - 1);
            endInsertRows();
        });
        m_c1 = connect(q, &db::Query::rowsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
        // values of the current row changed (edit, post, refresh)
        m_c2 = connect(q, &db::Query::currentChanged, this, [this] {
            if (m_q && m_q->recNo() >= 0 && m_q->recNo() < rowCount())
                emit dataChanged(index(m_q->recNo(), 0), index(m_q->recNo(), columnCount() - 1));
            if (rowCount() > 0)
                emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        });
        if (auto *ds = qobject_cast<db::Dataset *>(q))
            m_c3 = connect(ds, &db::Dataset::fieldChanged, this, [this] {
                if (m_q && m_q->recNo() >= 0 && m_q->recNo() < rowCount())
                    emit dataChanged(index(m_q->recNo(), 0), index(m_q->recNo(), columnCount() - 1));
            });
    }
    endResetModel();
    rotularcampos();
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
    rotularcampos();
}

void DatasetModel::rotularcampos()
{
    // messages about a field name it by the grid's caption
    auto *ds = qobject_cast<db::Dataset *>(m_q.data());
    if (!ds)
        return;
    for (const Column &c : m_columns)
        if (!c.field.isEmpty() && !c.caption.trimmed().isEmpty() && !ds->hasFieldLabel(c.field))
            ds->setFieldLabel(c.field, c.caption);
}

void DatasetModel::setCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size() || m_columns[column].caption == caption)
        return;
    m_columns[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QList<DatasetModel::Column> DatasetModel::columns() const
{
    if (!m_columns.isEmpty() || !m_q)
        return m_columns;
    QList<Column> all;
    for (const db::FieldDef &f : m_q->fields())
        all << Column{f.name, f.name, 0};
    return all;
}

QString DatasetModel::fieldAt(int column) const
{
    if (!m_columns.isEmpty())
        return m_columns.value(column).field;
    return m_q ? m_q->fields().value(column).name : QString();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_q || !m_q->active())
        return 0;
    return m_q->recordCount();
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_q && m_q->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_q)
        return;
    try {
        m_q->fetchMore();
    } catch (const db::DbError &e) {
        error(QStringLiteral("ERRO"), e.message());
    }
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    return m_q && m_q->active() ? int(m_q->fields().size()) : 0;
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_q)
        return QVariant();
    const QString field = fieldAt(index.column());
    const int col = m_q->fieldIndex(field);
    if (role == Qt::FontRole && negrito && negrito(*m_q, index.row())) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (col < 0) {
        const QString texto = m_columns.value(index.column()).text;
        if (texto.isEmpty())
            return QVariant();
        if (role == Qt::DisplayRole)
            return texto;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    const db::FieldDef &f = m_q->fields().at(col);
    const QVariant figura = icone ? icone(*m_q, index.row(), field) : QVariant();
    if (role == Qt::DecorationRole)
        return figura;
    if (role == Qt::DisplayRole)
        return figura.isValid() ? QVariant(QString()) : QVariant(displayText(m_q->valueAt(index.row(), col), &f));
    if (role == Qt::EditRole)
        return m_q->valueAt(index.row(), col);
    if (role == Qt::ForegroundRole && corFonte) {
        const QColor c = corFonte(*m_q, index.row());
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        switch (f.type) {
        case db::FieldType::Double:
        case db::FieldType::SmallInt:
        case db::FieldType::Integer:
        case db::FieldType::BigInt:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return m_q && m_q->recNo() == section ? QStringLiteral("\u25B6") : QString();
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_columns.isEmpty())
        return m_columns.value(section).caption;
    return fieldAt(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && qobject_cast<db::Dataset *>(m_q.data())
        && m_editable.contains(fieldAt(index.column()), Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    auto *ds = qobject_cast<db::Dataset *>(m_q.data());
    if (role != Qt::EditRole || !ds || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        if (ds->recNo() != index.row()) {
            if (ds->editing())
                ds->post();
            ds->setRecNo(index.row());
        }
        if (!ds->editing())
            ds->edit();
        ds->setValue(fieldAt(index.column()), value);
    } catch (const db::DbError &e) {
        error(QStringLiteral("ERRO"), e.message());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- DBGrid

namespace {

// The cell editors of a grid: the date editor for date fields, Qt's own for the others.
class EditorGrade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static const db::FieldDef *campo(const QModelIndex &index)
    {
        const auto *m = qobject_cast<const DatasetModel *>(index.model());
        db::Query *q = m ? m->dataset() : nullptr;
        return q ? q->fieldDef(m->fieldAt(index.column())) : nullptr;
    }
    static bool data(const QModelIndex &index)
    {
        const db::FieldDef *f = campo(index);
        return f && (f->type == db::FieldType::Date || f->type == db::FieldType::Timestamp);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!data(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *e = new DateEdit(parent);
        e->setEmptyAllowed(true);
        e->setFrame(false);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = qobject_cast<DateEdit *>(editor);
        if (!e)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QVariant v = index.data(Qt::EditRole);
        e->setDate(v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
        e->selectAll();
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *e = qobject_cast<DateEdit *>(editor);
        if (!e)
            return QStyledItemDelegate::setModelData(editor, model, index);
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        const QDate d = db::lerdata(t);
        if (!d.isValid()) {
            // the dataset's own message, naming the column by its caption
            model->setData(index, t, Qt::EditRole);
            return;
        }
        const QVariant antes = index.data(Qt::EditRole);
        if (antes.metaType().id() == QMetaType::QDateTime)
            model->setData(index, QDateTime(d, antes.toDateTime().time()), Qt::EditRole);
        else
            model->setData(index, d, Qt::EditRole);
    }
};

} // namespace

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    titulosinteiros(this);
    setItemDelegate(new EditorGrade(this));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        db::Query *q = m_model->dataset();
        if (m_syncing || !q || !cur.isValid() || cur.row() == q->recNo())
            return;
        m_syncing = true;
        try {
            if (auto *ds = qobject_cast<db::Dataset *>(q); ds && ds->editing())
                ds->post();
            q->setRecNo(cur.row());
        } catch (const db::DbError &e) {
            error(QStringLiteral("ERRO"), e.message());
        }
        m_syncing = false;
        syncSelection();
    });
    connect(this, &QTableView::doubleClicked, this, [this] { emit rowDoubleClicked(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::syncSelection);
}

void DBGrid::setDataset(db::Query *q)
{
    if (db::Query *old = m_model->dataset())
        disconnect(old, nullptr, this, nullptr);
    m_model->setDataset(q);
    if (q)
        connect(q, &db::Query::currentChanged, this, &DBGrid::syncSelection);
    syncSelection();
}

void DBGrid::setColumns(const QList<DatasetModel::Column> &columns)
{
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
}

void DBGrid::setEditableFields(const QStringList &fields)
{
    m_model->setEditableFields(fields);
    setEditTriggers(fields.isEmpty() ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::editCurrent()
{
    db::Query *q = m_model->dataset();
    if (!q || q->recNo() < 0)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex idx = m_model->index(q->recNo(), c);
        if (m_model->flags(idx) & Qt::ItemIsEditable) {
            setCurrentIndex(idx);
            edit(idx);
            return;
        }
    }
}

void DBGrid::commitEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DBGrid::syncSelection()
{
    db::Query *q = m_model->dataset();
    if (m_syncing || !q)
        return;
    m_syncing = true;
    if (q->recNo() >= 0 && q->recNo() < m_model->rowCount()) {
        const QModelIndex idx = m_model->index(q->recNo(), qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        if (isSignalConnected(QMetaMethod::fromSignal(&DBGrid::enterPressed)))
            emit enterPressed();
        else if (qobject_cast<QDialog *>(window()))
            emit rowDoubleClicked();
        return;
    }
    const QString t = event->text();
    db::Query *q = m_model->dataset();
    if (!m_campoLetra.isEmpty() && q && t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (int r = 0; r < q->recordCount() || (q->canFetchMore() && q->fetchMore() > 0); ++r)
            if (q->valueAt(r, m_campoLetra).toString().startsWith(t, Qt::CaseInsensitive)) {
                selectionModel()->setCurrentIndex(m_model->index(r, qMax(0, currentIndex().column())),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator::DBNavigator(db::Dataset *dataset, QWidget *parent)
    : QWidget(parent), m_ds(dataset)
{
    static const struct {
        const char *nome, *texto, *dica;
    } botoes[ButtonCount] = {
        {"First", "|◀", "Primeiro"},   {"Prior", "◀", "Anterior"}, {"Next", "▶", "Próximo"},
        {"Last", "▶|", "Ultimo"},      {"Insert", "+", "Inserir"}, {"Delete", "−", "Deletar"},
        {"Edit", "▲", "Editar"},       {"Post", "✔", "Gravar"},    {"Cancel", "✘", "Cancelar"},
        {"Refresh", "↻", "Atualizar"},
    };
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(botoes[i].nome));
        b->setText(QString::fromUtf8(botoes[i].texto));
        b->setToolTip(QString::fromUtf8(botoes[i].dica));
        b->setMinimumSize(28, 24);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        l->addWidget(b);
        m_buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
    }
    if (dataset) {
        connect(dataset, &db::Query::currentChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &db::Query::rowsChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &db::Query::opened, this, &DBNavigator::updateButtons);
        connect(dataset, &db::Query::closed, this, &DBNavigator::updateButtons);
        connect(dataset, &db::Dataset::stateChanged, this, &DBNavigator::updateButtons);
        connect(dataset, &db::Dataset::fieldChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

void DBNavigator::click(Button b)
{
    if (!m_ds || !m_ds->active())
        return;
    if (beforeAction && !beforeAction(b))
        return;
    try {
        switch (b) {
        case First: m_ds->first(); break;
        case Prior: m_ds->prior(); break;
        case Next: m_ds->next(); break;
        case Last: m_ds->last(); break;
        case Insert: m_ds->insert(); break;
        case Delete: m_ds->remove(); break;
        case Edit: m_ds->edit(); break;
        case Post: m_ds->post(); break;
        case Cancel: m_ds->cancel(); break;
        case Refresh: {
            if (m_ds->editing())
                m_ds->post();
            const int linha = m_ds->recNo();
            m_ds->close();
            m_ds->open();
            if (linha >= 0 && linha < m_ds->recordCount())
                m_ds->setRecNo(linha);
            break;
        }
        }
    } catch (const db::DbError &e) {
        error(QStringLiteral("ERRO"), e.message());
        updateButtons();
        return;
    }
    updateButtons();
    if (afterAction)
        afterAction(b);
}

void DBNavigator::updateButtons()
{
    const bool ativo = m_ds && m_ds->active();
    const bool editando = ativo && m_ds->editing();
    const bool temlinha = ativo && m_ds->recNo() >= 0;
    const bool inicio = !temlinha || m_ds->recNo() == 0;
    const bool fim = !temlinha || m_ds->recNo() >= m_ds->recordCount() - 1;
    m_buttons[First]->setEnabled(ativo && !editando && !inicio);
    m_buttons[Prior]->setEnabled(ativo && !editando && !inicio);
    m_buttons[Next]->setEnabled(ativo && !editando && !fim);
    m_buttons[Last]->setEnabled(ativo && !editando && !fim);
    m_buttons[Insert]->setEnabled(ativo && !editando);
    m_buttons[Delete]->setEnabled(temlinha && !editando);
    m_buttons[Edit]->setEnabled(temlinha && !editando);
    m_buttons[Post]->setEnabled(editando);
    m_buttons[Cancel]->setEnabled(editando);
    m_buttons[Refresh]->setEnabled(ativo && !editando);
}

} // namespace ui
