#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QTreeView>

#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/DBControls.h"

// Drop-down over the chart of accounts shown as a tree (IDCONTAMAE), storing IDPLANOCONTA.
class TLookupPlanoConta : public QComboBox {
    Q_OBJECT
public:
    TLookupPlanoConta(db::Dataset *dataset, const QString &field, db::Query *lista, QWidget *parent = nullptr);
    ui::FieldLink *link() const { return m_link; }
    // Rebuilds the tree from the list query.
    void reloadList();
    // Chooses the entry with that key, as a click in the tree does.
    void escolher(const QVariant &id);
    void showPopup() override;

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reload();
    ui::FieldLink *m_link;
    db::Query *m_lista;
    QStandardItemModel *m_modelo;
    QTreeView *m_arvore;
    bool m_loading = false;
};
