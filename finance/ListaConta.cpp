#include "ListaConta.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace listaconta {

QGroupBox *grupo(QWidget *pai, const QString &titulo, const QStringList &itens, QButtonGroup *&botoes, int marcado)
{
    auto *g = new QGroupBox(titulo, pai);
    botoes = new QButtonGroup(g);
    auto *l = new QHBoxLayout(g);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), g);
        botoes->addButton(b, i);
        l->addWidget(b);
    }
    botoes->button(marcado)->setChecked(true);
    return g;
}

QLabel *legenda(QWidget *pai, const QString &texto, const QColor &cor)
{
    auto *l = new QLabel(texto, pai);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

} // namespace listaconta
