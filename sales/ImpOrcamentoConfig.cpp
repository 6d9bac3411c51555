/*
 * Shows the saved print choices, lets the user change them and prints the current quotation with
 * what is on screen. The choices travel as one OpcoesOrcamento: carregar() copies it from
 * config.ini into the widgets on the first show, opcoes() builds it back from them, and done()
 * writes it to the file. Printing takes its choices from the widgets, so a change counts before it
 * is saved. A finished print ends in accept(), which goes through done() and therefore saves too.
 */
#include "ImpOrcamentoConfig.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "Cupom.h"
#include "DM.h"
#include "ImpOrcamento.h"
#include "IniFile.h"
#include "TextPrint.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TImpOrcamentoConfigForm *ImpOrcamentoConfigForm = nullptr;

TImpOrcamentoConfigForm::TImpOrcamentoConfigForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpOrcamentoConfigForm"));
    setWindowTitle(QStringLiteral("Configurações de Impressão"));
    auto edit = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    sEdit1 = edit("sEdit1");
    sEdit2 = edit("sEdit2");
    sEdit3 = edit("sEdit3");
    sEdit4 = edit("sEdit4");
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Título:"), sEdit1);
    f->addRow(QStringLiteral("Título Itens:"), sEdit2);
    f->addRow(QStringLiteral("Título Serviços:"), sEdit3);
    f->addRow(QStringLiteral("Título Observações:"), sEdit4);

    // The check boxes do not exist yet, so the helper takes the addresses of the member pointers
    // and stores each new box through them. Labels, object names and members are matched by
    // position and must keep the order of OpcoesOrcamento::itens and serv: index 2 is Valor
    // Unitário, held by sCheckBox3 for items and sCheckBox10 for services.
    auto grupo = [this](const QString &titulo, const char *const nomes[5], QCheckBox **caixas[5]) {
        auto *g = new QGroupBox(titulo, this);
        auto *l = new QHBoxLayout(g);
        const char *const rotulos[] = {"Código", "UN", "Valor Unitário", "Qtde", "Valor Total"};
        for (int i = 0; i < 5; ++i) {
            *caixas[i] = new QCheckBox(QString::fromUtf8(rotulos[i]), g);
            (*caixas[i])->setObjectName(QString::fromLatin1(nomes[i]));
            l->addWidget(*caixas[i]);
        }
        return g;
    };
    const char *const nomesItens[] = {"sCheckBox1", "sCheckBox2", "sCheckBox3", "sCheckBox4", "sCheckBox5"};
    const char *const nomesServ[] = {"sCheckBox8", "sCheckBox9", "sCheckBox10", "sCheckBox11", "sCheckBox12"};
    QCheckBox **itens[] = {&sCheckBox1, &sCheckBox2, &sCheckBox3, &sCheckBox4, &sCheckBox5};
    QCheckBox **serv[] = {&sCheckBox8, &sCheckBox9, &sCheckBox10, &sCheckBox11, &sCheckBox12};
    QGroupBox *gi = grupo(QStringLiteral("Itens - Imprimir Colunas"), nomesItens, itens);
    QGroupBox *gs = grupo(QStringLiteral("Serviços - Imprimir Colunas"), nomesServ, serv);
    sCheckBox6 = new QCheckBox(QStringLiteral("Campo p/ Assinatura Cliente"), this);
    sCheckBox6->setObjectName(QStringLiteral("sCheckBox6"));
    sCheckBox7 = new QCheckBox(QStringLiteral("Campo p/ Assinatura Emitente"), this);
    sCheckBox7->setObjectName(QStringLiteral("sCheckBox7"));
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->addItems({QStringLiteral("A4 1 via"), QStringLiteral("Cupom")});
    sComboBox1->installEventFilter(this);
    sBitBtn4 = new QPushButton(QStringLiteral("Imprimir"), this);
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn1 = new QPushButton(QStringLiteral("Fechar Janela"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a
    // title field would press one and could start a print.
    for (QPushButton *b : {sBitBtn4, sBitBtn1})
        b->setAutoDefault(false);

    auto *l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addWidget(gi);
    l->addWidget(gs);
    l->addWidget(sCheckBox6);
    l->addWidget(sCheckBox7);
    auto *m = new QHBoxLayout;
    m->addWidget(new QLabel(QStringLiteral("Modelo de Impressão"), this));
    m->addWidget(sComboBox1, 1);
    l->addLayout(m);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(sBitBtn4);
    b->addWidget(sBitBtn1);
    l->addLayout(b);
    connect(sBitBtn4, &QPushButton::clicked, this, &TImpOrcamentoConfigForm::sBitBtn4Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TImpOrcamentoConfigForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The file is read on the first show only, so a dialog that is hidden and shown again keeps
    // what the user had chosen.
    if (!m_carregado) {
        m_carregado = true;
        carregar();
    }
}

bool TImpOrcamentoConfigForm::eventFilter(QObject *watched, QEvent *event)
{
    // the model list takes only Enter from the keyboard
    if (watched == sComboBox1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        return k != Qt::Key_Return && k != Qt::Key_Enter;
    }
    return QDialog::eventFilter(watched, event);
}

void TImpOrcamentoConfigForm::carregar()
{
    const OpcoesOrcamento o = OpcoesOrcamento::ler(IniFile(configIniPath()));
    sEdit1->setText(o.titulo);
    sEdit2->setText(o.titulo_itens);
    sEdit3->setText(o.titulo_servicos);
    sEdit4->setText(o.titulo_obs);
    QCheckBox *itens[] = {sCheckBox1, sCheckBox2, sCheckBox3, sCheckBox4, sCheckBox5};
    QCheckBox *serv[] = {sCheckBox8, sCheckBox9, sCheckBox10, sCheckBox11, sCheckBox12};
    for (int i = 0; i < 5; ++i) {
        itens[i]->setChecked(o.itens[i]);
        serv[i]->setChecked(o.serv[i]);
    }
    sCheckBox6->setChecked(o.ass_cliente);
    sCheckBox7->setChecked(o.ass_emitente);
    // findText gives -1 for a saved model that is not in the list; the first entry, "A4 1 via", is
    // then selected.
    const int i = sComboBox1->findText(o.modelo_imp);
    sComboBox1->setCurrentIndex(i >= 0 ? i : 0);
}

OpcoesOrcamento TImpOrcamentoConfigForm::opcoes() const
{
    OpcoesOrcamento o;
    o.titulo = sEdit1->text();
    o.titulo_itens = sEdit2->text();
    o.titulo_servicos = sEdit3->text();
    o.titulo_obs = sEdit4->text();
    const QCheckBox *itens[] = {sCheckBox1, sCheckBox2, sCheckBox3, sCheckBox4, sCheckBox5};
    const QCheckBox *serv[] = {sCheckBox8, sCheckBox9, sCheckBox10, sCheckBox11, sCheckBox12};
    for (int i = 0; i < 5; ++i) {
        o.itens[i] = itens[i]->isChecked();
        o.serv[i] = serv[i]->isChecked();
    }
    o.ass_cliente = sCheckBox6->isChecked();
    o.ass_emitente = sCheckBox7->isChecked();
    // The visible text is what gets stored and what sBitBtn4Click compares with "Cupom", so
    // renaming a list entry changes both the saved value and the choice of printer path.
    o.modelo_imp = sComboBox1->currentText();
    return o;
}

void TImpOrcamentoConfigForm::done(int r)
{
    // accept() and reject() both end here, so closing without printing saves as well. A dialog
    // that was never shown still has blank widgets, and writing those would overwrite the saved
    // choices.
    if (m_carregado) {
        IniFile ini(configIniPath());
        opcoes().gravar(ini);
    }
    QDialog::done(r);
}

void TImpOrcamentoConfigForm::sBitBtn4Click()
{
    db::Dataset *q = DM->OrcamentosQuery;
    // A closed dataset or one without a current row gives 0, and the click then does nothing.
    const qint64 id = q->active() && q->recNo() >= 0 ? q->asInteger(QStringLiteral("IDORCAMENTO")) : 0;
    if (id == 0)
        return;
    try {
        const OpcoesOrcamento o = opcoes();
        TImpOrcamentoForm rel;
        // Both models need the quotation loaded, so abrir() comes before the choice between coupon
        // and A4. A DbError from the loading or the printing is shown and leaves the dialog open.
        rel.abrir(id, o);
        if (o.modelo_imp == QLatin1String("Cupom")) {
            if (!textprint::writeToPort(textprint::portName(), rel.linhascupom(cupom::largura(), o), windowTitle()))
                return; // the dialog stays open
        } else {
            rel.QuickRep1().preview(this);
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}
