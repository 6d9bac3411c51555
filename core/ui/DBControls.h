#pragma once

// Data-aware controls: they show the current row of a dataset and write back what the user
// types into the bound field, putting the dataset into edit state as they do.
#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <functional>

#include "db/Dataset.h"

namespace ui {

// Display text of a value the way the screens show it: dd/mm/yyyy, "R$ #,##0.00" for
// currency fields, numbers with the Brazilian separators.
QString displayText(const QVariant &value, const db::FieldDef *field);
// Converts a Delphi-style edit mask ("99/99;1;_", "!99:99;1; ") into a Qt input mask.
QString qtInputMask(const QString &editMask);

// Links a control to one field of a dataset and keeps it in step with the current row.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject *owner, db::Dataset *dataset, const QString &field);
    db::Dataset *dataset() const { return m_ds; }
    QString field() const { return m_field; }
    const db::FieldDef *fieldDef() const;
    bool canModify() const;     // active and a row to write to
    QVariant value() const;     // the field of the current row (invalid when none)
    // Writes into the current row, entering edit state first. False (and a message
    // through the seam) when the value is refused.
    bool write(const QVariant &v);

signals:
    void changed(); // the shown value must be reloaded

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<db::Dataset> m_ds;
    QString m_field;
};

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    DBEdit(db::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    // Writes the typed text into the field now (also done on leaving the control and
    // before the dataset posts).
    bool commitText();

protected:
    void changeEvent(QEvent *event) override;

private:
    void reload();
    FieldLink *m_link;
    bool m_loading = false;
    bool m_dirty = false;
    bool m_recarregando = false;
};

// Date field typed as the date editor takes it (DateEdit.h): "17012027", "170127",
// "17/01/2027", shown as dd/mm/yyyy; an empty text stores NULL.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    DBDateEdit(db::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    DBMemo(db::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    void reload();
    FieldLink *m_link;
    bool m_loading = false;
};

// Check box whose checked and unchecked states store the given values ("S"/"N", 1/2...).
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DBCheckBox(db::Dataset *dataset, const QString &field, const QVariant &valueChecked,
               const QVariant &valueUnchecked, const QString &caption = QString(), QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    // An empty field (null or blank) shows as this value (the default: unchecked).
    void setEmptyValue(const QVariant &value);
    // When the field is empty, writes the value the box shows, so that a save keeps what was on screen.
    void writeShown();

private:
    void reload();
    FieldLink *m_link;
    QVariant m_checked, m_unchecked, m_empty;
    bool m_loading = false;
};

// Shows a stored value in a combo box: the item with that text chosen; else typed into an
// editable box, or shown (not chosen) in a fixed one, as a value the list does not offer.
void showComboValue(QComboBox *combo, const QString &value);

// Combo box whose text is the field's value (a fixed list of choices, optionally editable).
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    DBComboBox(db::Dataset *dataset, const QString &field, const QStringList &items = {}, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    void reload();
    FieldLink *m_link;
    bool m_loading = false;
};

// Radio group whose chosen item stores its value (the item's text unless values are given).
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    DBRadioGroup(db::Dataset *dataset, const QString &field, const QStringList &items, const QString &caption,
                 int columns = 1, const QVariantList &values = {}, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    // The item shown as chosen, -1 when none.
    int itemIndex() const;
    QAbstractButton *button(int index) const { return m_group->button(index); }

signals:
    // The user chose an item (after it was written into the field).
    void itemClicked(int index);

private:
    void reload();
    FieldLink *m_link;
    QButtonGroup *m_group;
    QVariantList m_values;
    bool m_loading = false;
};

// Combo box listing the rows of a list query: shows listField, stores keyField of the
// chosen row into the bound field.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    DBLookupComboBox(db::Dataset *dataset, const QString &field, db::Query *list, const QString &keyField,
                     const QString &listField, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    void reloadList();

private:
    void reload();
    FieldLink *m_link;
    QPointer<db::Query> m_list;
    QString m_keyField, m_listField;
    bool m_loading = false;
};

// Table model over the fetched rows of a query or dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        int width = 0;
        QString text = {}; // shown in every cell of a column bound to no field (a "+" button column)
    };
    explicit DatasetModel(QObject *parent = nullptr);
    void setDataset(db::Query *query);
    // Fields the user may type into (the dataset enters edit state); none by default.
    void setEditableFields(const QStringList &fields) { m_editable = fields; }
    db::Query *dataset() const { return m_q; }
    // Columns shown; empty shows every field with its name as caption.
    void setColumns(const QList<Column> &columns);
    QList<Column> columns() const;
    // Renames a column's header, keeping the grid's column state (widths, order, visibility).
    void setCaption(int column, const QString &caption);
    QString fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // A dataset that reads its rows in blocks gets the next one as the grid scrolls to the end.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The font colour of a row (an invalid colour leaves the grid's own).
    std::function<QColor(const db::Query &query, int row)> corFonte;
    // The icon of a cell (an invalid value: none). A cell with an icon shows no text.
    std::function<QVariant(const db::Query &query, int row, const QString &field)> icone;
    // Rows shown in bold.
    std::function<bool(const db::Query &query, int row)> negrito;

private:
    void rotularcampos();
    QPointer<db::Query> m_q;
    QList<Column> m_columns;
    QStringList m_editable;
    QMetaObject::Connection m_c1, m_c2, m_c3, m_c4;
};

// Grid over a dataset: the selected row follows the dataset's current row and moves it.
// Enter emits enterPressed; in a dialog where nothing takes enterPressed, Enter chooses the
// current row as a double click does, so every chooser takes its row with Enter. The row
// indicator is the vertical header (hidden unless shown), marking the current row.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    void setDataset(db::Query *query);
    db::Query *dataset() const { return m_model->dataset(); }
    DatasetModel *datasetModel() const { return m_model; }
    void setColumns(const QList<DatasetModel::Column> &columns);
    // Lets the user type into these fields, the way an editable grid does: the row enters
    // edit state and is posted when the user leaves it.
    void setEditableFields(const QStringList &fields);
    // Starts typing into the current row's first editable column.
    void editCurrent();
    // Writes the text of an open cell editor into the dataset and closes the editor.
    void commitEditor();
    // A character typed in the grid moves to the first row whose field begins with it,
    // ignoring case (empty: off).
    void setCampoLetra(const QString &field) { m_campoLetra = field; }

signals:
    void rowDoubleClicked();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void syncSelection();
    DatasetModel *m_model;
    bool m_syncing = false;
    QString m_campoLetra;
};

// Record navigator over a dataset: first, prior, next, last, insert, delete, edit, post,
// cancel, refresh. Database errors reach the user as the driver's message.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int ButtonCount = 10;

    explicit DBNavigator(db::Dataset *dataset, QWidget *parent = nullptr);
    void setVisibleButtons(const QList<Button> &buttons);
    QToolButton *button(Button b) const { return m_buttons[b]; }
    db::Dataset *dataset() const { return m_ds; }
    // Runs the button's action as a click does.
    void click(Button b);

    // Runs before an action; answering false stops it (a confirmation, a check).
    std::function<bool(Button)> beforeAction;
    // Runs after an action that succeeded.
    std::function<void(Button)> afterAction;

private:
    void updateButtons();
    QPointer<db::Dataset> m_ds;
    QToolButton *m_buttons[ButtonCount];
};

} // namespace ui
