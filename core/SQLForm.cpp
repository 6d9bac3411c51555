#include "SQLForm.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QCompleter>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

#include "DM.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/ExportXlsx.h"
#include "ui/Messages.h"
#include "ui/SQLHighlighter.h"

namespace {

// The rows of the console's query; the columns follow the fields of each new result.
class ResultModel : public QAbstractTableModel {
public:
    ResultModel(db::Query *query, QObject *parent)
        : QAbstractTableModel(parent), m_query(query)
    {
        auto reset = [this] {
            beginResetModel();
            m_rows = m_query->active() ? m_query->recordCount() : 0;
            endResetModel();
        };
        connect(query, &db::Query::opened, this, reset);
        connect(query, &db::Query::closed, this, reset);
        connect(query, &db::Query::rowsChanged, this, reset);
        // rows of the open cursor arrive as the grid scrolls
        connect(query, &db::Query::rowsFetched, this, [this](int first, int count) {
            if (first != m_rows) {
                beginResetModel();
                m_rows = m_query->recordCount();
                endResetModel();
                return;
            }
            beginInsertRows(QModelIndex(), first, first + count - 1);
            m_rows += count;
            endInsertRows();
        });
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_query->active() ? 0 : int(m_query->fields().size());
    }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_query->canFetchMore();
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        try {
            m_query->fetchMore();
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), qobject_cast<QWidget *>(QObject::parent()));
        }
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QVariant v = m_query->valueAt(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole: return texto(v);
        case Qt::EditRole: return v;
        case Qt::TextAlignmentRole: {
            const int t = v.metaType().id();
            if (t == QMetaType::LongLong || t == QMetaType::Double)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_query->fields().size())
            return m_query->fields().at(section).name;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QString texto(const QVariant &v) const
    {
        if (!v.isValid() || v.isNull())
            return QString();
        switch (v.metaType().id()) {
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Double: return m_locale.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray: return QStringLiteral("(BLOB)");
        default: return v.toString();
        }
    }

    db::Query *m_query;
    int m_rows = 0;
    QLocale m_locale;
};

constexpr int BLOCO_DA_GRADE = 256; // rows read at a time as the grid scrolls

// The word left of the cursor, up to the previous delimiter.
QString palavraAntesDoCursor(const QPlainTextEdit *editor)
{
    const QTextCursor c = editor->textCursor();
    const QString bloco = c.block().text().left(c.positionInBlock());
    int i = int(bloco.size());
    while (i > 0 && (bloco.at(i - 1).isLetterOrNumber() || bloco.at(i - 1) == QLatin1Char('_')))
        --i;
    return bloco.mid(i);
}

} // namespace

TSQLForm::TSQLForm(QWidget *parent)
    : TSQLForm(DM->Database, DM->Transaction, parent)
{
}

TSQLForm::TSQLForm(db::Database *database, db::Transaction *transaction, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SQLForm"));
    setWindowTitle(QStringLiteral("Comandos SQL"));
    resize(654, 463);

    Q_UNUSED(transaction);
    // Selects read in a read-only transaction of their own: the open cursor outlives the
    // program's commits and holds no snapshot back; rows come as the grid scrolls.
    m_leitura = new db::Transaction(database, this);
    m_leitura->setReadOnly(true);
    IBQuery1 = new db::Query(database, m_leitura, this);
    IBQuery1->setObjectName(QStringLiteral("IBQuery1"));
    IBQuery1->setParamCheck(false); // free SQL goes as typed
    IBQuery1->setFetchBlock(BLOCO_DA_GRADE);

    sPageControl1 = new QTabWidget(this);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sTabSheet1 = new QWidget;
    sTabSheet1->setObjectName(QStringLiteral("sTabSheet1"));
    sTabSheet2 = new QWidget;
    sTabSheet2->setObjectName(QStringLiteral("sTabSheet2"));
    sPageControl1->addTab(sTabSheet1, QStringLiteral("SQL"));
    sPageControl1->addTab(sTabSheet2, QString::fromUtf8("Histórico"));

    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setStyleHint(QFont::TypeWriter);

    AdvMemo1 = new QPlainTextEdit(sTabSheet1);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setFont(courier);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    AdvMemo1->installEventFilter(this);
    new ui::SQLHighlighter(AdvMemo1->document());
    auto *l1 = new QVBoxLayout(sTabSheet1);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(AdvMemo1);

    edHistorico = new QPlainTextEdit(sTabSheet2);
    edHistorico->setObjectName(QStringLiteral("edHistorico"));
    edHistorico->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *l2 = new QVBoxLayout(sTabSheet2);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(edHistorico);

    m_completer = new QCompleter(QStringList{QStringLiteral("SELECT"), QStringLiteral("WHERE")}, this);
    m_completer->setWidget(AdvMemo1);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &palavra) {
        QTextCursor c = AdvMemo1->textCursor();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(palavraAntesDoCursor(AdvMemo1).size()));
        c.insertText(palavra);
        AdvMemo1->setTextCursor(c);
    });

    DBAdvGrid1 = new QTableView(this);
    DBAdvGrid1->setObjectName(QStringLiteral("DBAdvGrid1"));
    DBAdvGrid1->setModel(new ResultModel(IBQuery1, DBAdvGrid1));
    DBAdvGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBAdvGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBAdvGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBAdvGrid1->horizontalHeader()->setSectionsMovable(true);
    DBAdvGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBAdvGrid1->verticalHeader()->setDefaultSectionSize(DBAdvGrid1->fontMetrics().height() + 6);

    auto *sPanel1 = new QFrame(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sBitBtn1 = new QPushButton(QStringLiteral("Executar SQL"), sPanel1);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2 = new QPushButton(QStringLiteral("Exportar p/ Excel"), sPanel1);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3 = new QPushButton(QStringLiteral("Fechar Janela"), sPanel1);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout(sPanel1);
    botoes->addWidget(sBitBtn1);
    botoes->addWidget(sBitBtn2);
    botoes->addStretch();
    botoes->addWidget(sBitBtn3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sPageControl1, 1);
    layout->addWidget(DBAdvGrid1, 1);
    layout->addWidget(sPanel1);

    connect(sBitBtn1, &QPushButton::clicked, this, &TSQLForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TSQLForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TSQLForm::sBitBtn3Click);

    sPageControl1->setCurrentIndex(0);
    AdvMemo1->setFocus();
}

void TSQLForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

bool TSQLForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AdvMemo1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F9) {
            sBitBtn1Click();
            return true;
        }
        if (m_completer->popup()->isVisible()) {
            switch (k->key()) {
            case Qt::Key_Enter:
            case Qt::Key_Return:
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                event->ignore();
                return true;
            default:
                break;
            }
        }
        if (k->key() == Qt::Key_Space && k->modifiers().testFlag(Qt::ControlModifier)) {
            completar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSQLForm::completar()
{
    m_completer->setCompletionPrefix(palavraAntesDoCursor(AdvMemo1));
    if (m_completer->completionCount() == 0)
        return;
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    QRect r = AdvMemo1->cursorRect();
    r.setWidth(m_completer->popup()->sizeHintForColumn(0)
               + m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
}

// "Executar SQL" / F9: the whole editor text as one statement. What the engine reports for the
// prepared statement decides: a select fills the grid, anything else runs as a command.
void TSQLForm::sBitBtn1Click()
{
    const QString sql = AdvMemo1->toPlainText();
    IBQuery1->setSQL(sql); // closes the previous result
    try {
        m_leitura->commit(); // each run reads what is committed now
        const db::StatementType tipo = IBQuery1->statementType();
        switch (tipo) {
        case db::StatementType::Commit:
        case db::StatementType::Rollback:
        case db::StatementType::StartTrans:
            // the console shares the program's transaction: ending or replacing it here would
            // pull it from under every open screen
            IBQuery1->setSQL(QString());
            ui::error(QStringLiteral("ERRO"),
                      QString::fromUtf8("COMMIT, ROLLBACK e SET TRANSACTION não podem ser executados nesta tela: "
                                        "cada comando executado aqui é gravado na hora."),
                      this);
            return;
        default:
            break;
        }
        if (tipo == db::StatementType::Select || tipo == db::StatementType::SelectForUpdate) {
            IBQuery1->open();
            DBAdvGrid1->resizeColumnsToContents();
            for (int c = 0; c < DBAdvGrid1->model()->columnCount(); ++c)
                DBAdvGrid1->setColumnWidth(c, qMin(DBAdvGrid1->columnWidth(c), 300));
            adicionarhistorico(sql);
            DBAdvGrid1->setFocus();
        } else {
            // a command reported as executed is kept: it runs and commits in a transaction of
            // its own, which takes none of the other screens' pending rows with it
            db::Transaction *leitura = IBQuery1->transaction();
            db::Transaction propria(IBQuery1->database());
            struct Volta {
                db::Query *q;
                db::Transaction *t;
                ~Volta() { q->setTransaction(t); }
            } volta{IBQuery1, leitura};
            IBQuery1->setTransaction(&propria);
            IBQuery1->execSQL();
            propria.commit();
            ui::messageBox(QString::fromUtf8("Informação"), QStringLiteral("Comando SQL Executado com Sucesso !!!"),
                           ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
            adicionarhistorico(sql);
            AdvMemo1->setFocus();
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TSQLForm::adicionarhistorico(const QString &sql)
{
    const QStringList linhas{QString(),
                             QStringLiteral("/*Comando SQL - ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                                 + QStringLiteral("*/"),
                             sql};
    const QString atual = edHistorico->toPlainText();
    edHistorico->setPlainText(atual.isEmpty() ? linhas.join(QLatin1Char('\n'))
                                              : atual + QLatin1Char('\n') + linhas.join(QLatin1Char('\n')));
    edHistorico->moveCursor(QTextCursor::End);
}

// "Exportar p/ Excel": the result as the grid shows its columns, every row of it. The select
// runs again on a cursor of its own whose rows go straight to the file, so memory stays flat
// whatever the size; the grid keeps its place.
void TSQLForm::sBitBtn2Click()
{
    if (!IBQuery1->active()) {
        ui::error(QStringLiteral("ERRO"),
                  QString::fromUtf8("IBQuery1: Não é possível realizar esta operação com o conjunto de dados fechado."),
                  this);
        return;
    }
    const QHeaderView *cabecalho = DBAdvGrid1->horizontalHeader();
    QList<int> colunas;
    QStringList titulos;
    for (int visual = 0; visual < cabecalho->count(); ++visual) {
        const int logica = cabecalho->logicalIndex(visual);
        if (logica >= 0 && !DBAdvGrid1->isColumnHidden(logica)) {
            colunas << logica;
            titulos << DBAdvGrid1->model()->headerData(logica, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    try {
        db::Transaction leitura(IBQuery1->database());
        leitura.setReadOnly(true);
        db::Query cursor(IBQuery1->database(), &leitura);
        cursor.setParamCheck(false);
        cursor.setSQL(IBQuery1->sql());
        cursor.setFetchBlock(1);
        bool aberto = false;
        db::Query::Row linha;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Volta { ~Volta() { QGuiApplication::restoreOverrideCursor(); } } volta;
        ui::exportXlsxStream(titulos, [&](QVariantList &saida) {
            if (!aberto) {
                aberto = true;
                cursor.open();
                if (cursor.isEmpty())
                    return false;
                linha.clear();
                for (int c = 0; c < cursor.fields().size(); ++c)
                    linha << cursor.valueAt(0, c);
            } else if (!cursor.streamRow(linha)) {
                return false;
            }
            saida.reserve(colunas.size());
            for (int c : std::as_const(colunas))
                saida << linha.value(c);
            return true;
        }, QString::fromUtf8("Relatório"), this);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TSQLForm::sBitBtn3Click()
{
    close();
}
