/*
 * Turns the shared accounts list of TFrameContaPagRec into the receivables list and adds a pie
 * chart beside the grid. The constructor describes the grid and the statuses to the base, adds the
 * menu, then moves the grid into a splitter next to the chart panel. The chart does not read the
 * list: atualizargrafico takes the status and date controls, and fatias runs its own grouped query
 * on CONTASREC. Menu actions that concern one account go through naselecionada and hand the
 * selected row to modal forms.
 */
#include "FrmRec.h"
#include "ui/ColunasGrade.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "BaixaRec.h"
#include "CadContaRec.h"
#include "DM.h"
#include "Duplicar.h"
#include "FatContratos.h"
#include "ListaConta.h"
#include "MovConta.h"
#include "NotaPromissoria.h"
#include "NovosRegistros.h"
#include "Recebimento.h"
#include "Recibo.h"
#include "CampoValor.h"
#include "ui/AbrirTela.h"
#include "ui/ScreenRegistry.h"
#include "VexaUtils.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TFrameRec::TFrameRec(QWidget *parent)
    : TFrameContaPagRec(parent)
{
    setObjectName(QStringLiteral("FrameRec"));
    Grade g;
    g.tabela = QStringLiteral("CONTASREC");
    g.chave = QStringLiteral("IDCONTAREC");
    g.lista = DM->ContasRecQuery;
    g.titulo = QStringLiteral("Contas a Receber");
    g.direitos = QStringLiteral("FIN_REC");
    g.pessoa = {{QStringLiteral("IDCLIENTE"), QStringLiteral("* Cod. Cli."), 60},
                {QStringLiteral("CLIENTE"), QStringLiteral("* Cliente"), 200}};
    g.busca = {QStringLiteral("por Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("CLIENTE")}};
    // The field is spelled DIAS_ATRAZO, unlike its title; the name has to match the dataset's
    // field, so correcting the spelling only here would detach the column.
    g.atraso = {{QStringLiteral("DIAS_ATRAZO"), QStringLiteral("* Dias Atraso"), 70}};
    g.pagamento = QStringLiteral("* Recebimento");
    g.pago = QStringLiteral("* Valor Recebido");
    g.centrocusto = QStringLiteral("* Centro de Custo");
    configurar(configconta(g));

    Contas f;
    f.status = {QStringLiteral("Todos"), contasrec::ARECEBER, contasrec::RECEBIDA, contasrec::CANCELADA};
    f.pagamento = QStringLiteral("Recebimento");
    f.legenda = {{QStringLiteral("Vencida / Vencendo Hoje"), Qt::red},
                 {QStringLiteral("Conta a Vencer (1 a 3 dias)"), QColor(128, 0, 128)},
                 {QStringLiteral("Conta a Receber"), Qt::black},
                 {QStringLiteral("Conta Recebida"), QColor(0, 128, 0)},
                 {QStringLiteral("Cancelada"), QColor(128, 128, 0)}};
    f.aberta = contasrec::ARECEBER;
    // Received and cancelled accounts have one colour whatever their dates, while the legend
    // splits the open ones by due date. Both colours repeat the legend above and must change
    // together with it.
    f.cores = {{contasrec::RECEBIDA, QColor(0, 128, 0)}, {contasrec::CANCELADA, QColor(128, 128, 0)}};
    f.direitoBaixa = QStringLiteral("FIN_REC_BAIXA");
    f.rotuloPago = QStringLiteral("Total Recebido");
    f.nomePago = QStringLiteral("ed_totalrecebido");
    montarcontas(f);
    ed_totalrecebido = ed_pago;

    ac_pdf->setVisible(false); // the list exports to a spreadsheet only
    ac_pedido = menu_outros->addAction(QStringLiteral("Informações do Pedido / OS"));
    ac_duplicar = menu_outros->addAction(QStringLiteral("Duplicar Lançamentos"));
    menu_outros->addSeparator();
    ac_recibo = menu_outros->addAction(QStringLiteral("Imprimir Recibo de Pagamento"));
    ac_promissoria = menu_outros->addAction(QStringLiteral("Imprimir Nota Promissória"));
    ac_duplicata = menu_outros->addAction(QStringLiteral("Imprimir Duplicata Mercantil"));
    ac_duplicata->setEnabled(false);
    menu_outros->addSeparator();
    ac_contratos = menu_outros->addAction(QStringLiteral("Lançar Contratos Mensais"));
    ac_pedido->setObjectName(QStringLiteral("ac_pedido"));
    ac_duplicar->setObjectName(QStringLiteral("ac_duplicar"));
    ac_recibo->setObjectName(QStringLiteral("ac_recibo"));
    ac_promissoria->setObjectName(QStringLiteral("ac_promissoria"));
    ac_duplicata->setObjectName(QStringLiteral("ac_duplicata"));
    ac_contratos->setObjectName(QStringLiteral("ac_contratos"));
    connect(ac_pedido, &QAction::triggered, this, &TFrameRec::ac_pedidoClick);
    connect(ac_duplicar, &QAction::triggered, this, &TFrameRec::ac_duplicarClick);
    connect(ac_recibo, &QAction::triggered, this, &TFrameRec::ac_reciboClick);
    connect(ac_promissoria, &QAction::triggered, this, &TFrameRec::ac_promissoriaClick);
    connect(ac_contratos, &QAction::triggered, this, &TFrameRec::ac_contratosClick);

    // chart panel at the right of the grid
    divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName(QStringLiteral("divisor"));
    // The position and stretch arguments of insertWidget belong to QBoxLayout, hence the cast from
    // the plain QLayout that layout() returns.
    if (auto *principal = qobject_cast<QBoxLayout *>(layout())) {
        // The position is read before the grid moves. Adding it to ll2 takes it out of this
        // layout, after which indexOf would give -1 and the splitter would land at the end instead
        // of in the grid's old place.
        const int pos = principal->indexOf(grid);
        auto *lado = new QWidget(divisor);
        auto *ll2 = new QVBoxLayout(lado);
        ll2->setContentsMargins(0, 0, 0, 0);
        ll2->addWidget(grid);
        ll2->addWidget(arvore);
        divisor->addWidget(lado);
        principal->insertWidget(pos, divisor, 1);
    }
    pn_grafico = new QWidget(divisor);
    pn_grafico->setObjectName(QStringLiteral("pn_grafico"));
    auto *lg = new QVBoxLayout(pn_grafico);
    auto *view = new QChartView(pn_grafico);
    view->setObjectName(QStringLiteral("grafico"));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setTitle(QStringLiteral("Gráfico de Contas\na Receber / Recebidas"));
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    grafico = view;
    lb_rodape = new QLabel(pn_grafico);
    lb_rodape->setObjectName(QStringLiteral("lb_rodape"));
    lb_rodape->setAlignment(Qt::AlignCenter);
    cb_tipografico = new QComboBox(pn_grafico);
    cb_tipografico->setObjectName(QStringLiteral("cb_tipografico"));
    cb_tipografico->addItems({QStringLiteral("Plano de Conta"), QStringLiteral("Espécie")});
    lb_status = new QLabel(pn_grafico);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_data = new QLabel(pn_grafico);
    lb_data->setObjectName(QStringLiteral("lb_data"));
    lg->addWidget(view, 1);
    lg->addWidget(lb_rodape);
    auto *gg = new QGridLayout;
    gg->addWidget(new QLabel(QStringLiteral("Tipo de Gráfico"), pn_grafico), 0, 0);
    gg->addWidget(cb_tipografico, 0, 1);
    gg->addWidget(new QLabel(QStringLiteral("Filtros"), pn_grafico), 1, 0);
    gg->addWidget(new QLabel(QStringLiteral("Status:"), pn_grafico), 2, 0);
    gg->addWidget(lb_status, 2, 1);
    gg->addWidget(new QLabel(QStringLiteral("Data:"), pn_grafico), 3, 0);
    gg->addWidget(lb_data, 3, 1);
    lg->addLayout(gg);
    divisor->addWidget(pn_grafico);
    // The list pane was added first and the chart panel second, so these indexes follow the order
    // of the addWidget calls. The weights 3 and 2 favour the list when width is shared out.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    // toggled fires only on a change, so the hidden state that matches the unchecked box has to be
    // set by hand.
    pn_grafico->hide();
    ck_grafico = new QCheckBox(QStringLiteral("Visualizar Gráfico"), this);
    ck_grafico->setObjectName(QStringLiteral("ck_grafico"));
    filtros->addWidget(ck_grafico);
    // The column panel and the chart exclude each other: showing the chart hides pn_colunas and
    // disables its button until the box is cleared. The query runs only on switching on.
    connect(ck_grafico, &QCheckBox::toggled, this, [this](bool ver) {
        if (ver)
            pn_colunas->hide();
        pn_grafico->setVisible(ver);
        bt_colunas->setEnabled(!ver);
        if (ver)
            atualizargrafico();
    });
    // Connected after addItems on purpose of order: filling an empty combo box moves its index
    // from -1 to 0, which would otherwise start a search while the frame is still being built.
    connect(cb_tipografico, &QComboBox::currentIndexChanged, this, [this] {
        pesquisar();
        atualizargrafico();
    });
    connect(bt_pesquisar, &QPushButton::clicked, this, &TFrameRec::atualizargrafico);
    // idClicked reports clicks by the user, not a button checked from code. Since the chart runs
    // its own query, it need not wait for the list to be refreshed.
    connect(status, &QButtonGroup::idClicked, this, [this] { atualizargrafico(); });
}

void TFrameRec::condicoesFixas(ui::Condicoes &c) const
{
    // Keeps store-credit instalments out of the list. In SQL a null does not satisfy "= 0", so an
    // ordinary receivable needs a real zero here; abrirEdicao passes that same value to the entry
    // form.
    c.adicionar(QStringLiteral("IDCREDIARIO = 0"));
}

QList<QPair<QString, double>> TFrameRec::fatias() const
{
    // A column name cannot be a query parameter, so it is put into the text, chosen from two
    // literals. Index 1 is "Espécie" in the order of the addItems call; any other index, even -1,
    // groups by GRUPO.
    const QString campo = cb_tipografico->currentIndex() == 1 ? QStringLiteral("ESPECIE") : QStringLiteral("GRUPO");
    QString sql = QStringLiteral("select %1 as NOME, sum(VALOR) as TOTAL from CONTASREC where EMPRESA = :empresa")
                      .arg(campo);
    QVariantMap p{{QStringLiteral("empresa"), empresa()}};
    // An empty status means no restriction. The map receives a value only together with the clause
    // that names it, so the loop below never sets a parameter absent from the text.
    if (const QString s = situacao(); !s.isEmpty()) {
        sql += QStringLiteral(" and SITUACAO = :sit");
        p.insert(QStringLiteral("sit"), s);
    }
    // campodata gives the column for the chosen kind of date, or an empty text for no date filter.
    // "between" includes both ends: for a date column, 1 to 31 March takes in both days.
    if (const QString d = listaconta::campodata(datas->checkedId()); !d.isEmpty()) {
        sql += QStringLiteral(" and %1 between :inicio and :fim").arg(d);
        p.insert(QStringLiteral("inicio"), dt_inicial->date());
        p.insert(QStringLiteral("fim"), dt_final->date());
    }
    // The 1 stands for the first output column, so the same text groups and sorts by whichever
    // column was chosen.
    sql += QStringLiteral(" group by 1 order by 1");
    // A separate query leaves the list's current row alone, and sharing DM's transaction lets it
    // see changes made there but not yet committed.
    db::Query q(DM->Transaction->database(), DM->Transaction);
    q.setSQL(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QList<QPair<QString, double>> r;
    for (q.first(); !q.eof(); q.next())
        r.append({q.asString(QStringLiteral("NOME")), q.asFloat(QStringLiteral("TOTAL"))});
    return r;
}

void TFrameRec::atualizargrafico()
{
    // checkedId is -1 when no button is checked; raising it to 0 keeps the button lookup valid. Id
    // 0 also stands for no date filter, so the footer stays empty. Otherwise, for a button
    // labelled Recebimento, it reads "Data de Recebimento: 01/03/2024 a 31/03/2024".
    const int d = qMax(0, datas->checkedId());
    const QString tipodata = datas->button(d)->text();
    lb_data->setText(tipodata);
    lb_status->setText(status->checkedButton() ? status->checkedButton()->text() : QString());
    lb_rodape->setText(d == 0 ? QString()
                              : QStringLiteral("Data de ") + tipodata + QStringLiteral(": ")
                                    + dt_inicial->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                                    + dt_final->date().toString(QStringLiteral("dd/MM/yyyy")));
    // The labels above are kept current even with the chart off; only the query and the drawing
    // are skipped.
    if (!ck_grafico->isChecked())
        return;
    // The header declares grafico as a plain QWidget, but the constructor stores a QChartView in
    // it, which is what makes this static_cast valid.
    QChart *chart = static_cast<QChartView *>(grafico)->chart();
    // The old series is deleted before the query, so after a failure the chart is empty rather
    // than showing figures for other filters.
    chart->removeAllSeries();
    QList<QPair<QString, double>> dados;
    try {
        dados = fatias();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    auto *serie = new QPieSeries(chart);
    // Each share needs the full sum, so the total takes a pass of its own before any slice is
    // made.
    double total = 0;
    for (const auto &f : dados)
        total += f.second;
    for (const auto &f : dados) {
        const QString nome = f.first.isEmpty() ? QStringLiteral("(sem nome)") : f.first;
        QPieSlice *fatia = serie->append(nome + QStringLiteral(": ") + formatarvalor(f.second), f.second);
        // Replaces the label given to append, so the slice shows its name and share: 150 out of
        // 400 gives "37,5%", with the Brazilian decimal comma. A total of zero gives 0 instead of
        // a division by zero.
        fatia->setLabel(nome + QStringLiteral(" ")
                        + QLocale(QLocale::Portuguese, QLocale::Brazil)
                              .toString(total > 0 ? f.second * 100 / total : 0, 'f', 1)
                        + QStringLiteral("%"));
        fatia->setLabelVisible(true);
    }
    chart->addSeries(serie);
}

void TFrameRec::abrirEdicao()
{
    TCadContaRecForm f(this);
    CadContaRecForm = &f;
    // Besides what prepararform does, a true result also disables this lookup. It has to happen
    // before exec, which returns only when the form closes.
    if (prepararform(f, {{QStringLiteral("IDCREDIARIO"), 0}}, {contasrec::RECEBIDA, contasrec::CANCELADA},
                     QStringLiteral("Conta encontra-se recebida ou cancelada. Não poderá alterar valores e datas.")))
        f.sDBLookupComboBox1->setEnabled(false);
    f.exec();
}

bool TFrameRec::antesExcluir()
{
    // Only a received account is refused, and the user is told to reverse it first; the other
    // statuses pass.
    if (lista()->asString(QStringLiteral("SITUACAO")) == contasrec::RECEBIDA) {
        ui::error(ui::ERRO, QStringLiteral("Estorne a conta para poder excluí-la!"), this);
        return false;
    }
    return true;
}

void TFrameRec::remover()
{
    db::Dataset *q = lista();
    // The boleto rows go first, while the list still stands on the receivable whose key they
    // carry. Both deletions use the list's own transaction, so they are committed or undone
    // together.
    db::Query::exec(q->transaction(), QStringLiteral("delete from CONTASREC_BOLETOS where IDCONTAREC = :id"),
                    {{QStringLiteral("id"), q->asInteger(QStringLiteral("IDCONTAREC"))}});
    q->remove();
}

void TFrameRec::baixa(const QString &sql, const QVariantMap &parametros)
{
    baixaestornocontarec(this, sql, parametros);
}

void TFrameRec::ac_pedidoClick()
{
    naselecionada([this] {
        db::Dataset *q = lista();
        const qint64 idvenda = q->asInteger(QStringLiteral("IDVENDA"));
        const qint64 idos = q->asInteger(QStringLiteral("IDOS"));
        try {
            // A sale takes precedence over a service order; with both keys at zero nothing opens.
            if (idvenda != 0) {
                // the receivable's own order, by its key; the form looks it up by its full number
                const QVariant nvenda = db::Query::scalar(
                    DM->Transaction, QStringLiteral("select NVENDA from VENDAS where IDVENDA = :id"),
                    {{QStringLiteral("id"), idvenda}});
                // No sale with that key, or one without a number: the action ends quietly, before
                // the sales form is opened.
                if (nvenda.isNull() || !nvenda.isValid())
                    return;
                // The form is opened by class name and its controls are found by object name, so
                // these strings must match that form. The number is filled in before the click
                // that uses it. nvenda is captured by reference, so the callback may run only
                // while this call lasts.
                ui::abrirtela(QStringLiteral("TVendasForm"), [&](QDialog &d) {
                    if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                        e->setText(nvenda.toString());
                    if (auto *b = d.findChild<QAbstractButton *>(QStringLiteral("sSpeedButton3")))
                        b->click();
                }, this);
            } else if (idos != 0) {
                abrirordemservico(idos, this);
            }
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
        }
    });
}

void TFrameRec::ac_duplicarClick()
{
    naselecionada([this] {
        db::Dataset *q = lista();
        // Checked before the form is created, so a received account never reaches the duplication
        // dialog.
        if (q->asString(QStringLiteral("SITUACAO")) == contasrec::RECEBIDA) {
            ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Somente contas a receber podem ser duplicadas."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        TDuplicarForm f(this);
        DuplicarForm = &f;
        f.preencher();
        f.sqll = q->sql();
        f.sqllparams = parametros();
        f.exec();
    });
}

void TFrameRec::ac_reciboClick()
{
    naselecionada([this] {
        db::Dataset *q = lista();
        TReciboForm f(this);
        ReciboForm = &f;
        f.sEdit1->setText(q->asString(QStringLiteral("CLIENTE")));
        // The receipt takes the amount received, VALORPAG, not the account's VALOR.
        f.AdvEdit1->setValor(q->asFloat(QStringLiteral("VALORPAG")));
        f.sEdit4->setText(q->asString(QStringLiteral("NOMECONTA")));
        // Setting a value from code moves no focus, so the exit handler is called by hand, after
        // the amount is in place.
        f.AdvEdit1Exit();
        f.exec();
    });
}

void TFrameRec::ac_promissoriaClick()
{
    naselecionada([this] {
        TNotaPromissoriaForm f(this);
        NotaPromissoriaForm = &f;
        f.preencher(lista()->asInteger(QStringLiteral("IDCONTAREC")));
        f.exec();
    });
}

void TFrameRec::ac_contratosClick()
{
    // Works without a selected row, so it does not pass through naselecionada.
    TFatContratosForm f(this);
    FatContratosForm = &f;
    f.exec();
}
