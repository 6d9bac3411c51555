#pragma once

// "Impressão de Orçamento": the printed quotation on A4 (letterhead, customer block,
// introduction, product and service lines, totals, closing observations and signatures).
// Never shown: the print settings dialog previews it, the document e-mail writes it as PDF.
// The titles, printed columns and signature blocks come from the caller (config.ini
// [orcamento]); the company's settings (letterhead picture, taxes, extra fields) from CONFIG.
#include <QString>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }
class IniFile;

// The print choices of config.ini [orcamento]. A key the workstation never saved takes the
// default below (the print's own titles, every column printed), in the settings dialog and
// in the e-mailed quotation alike.
struct OpcoesOrcamento {
    QString titulo = QStringLiteral("ORÇAMENTO");
    QString titulo_itens = QStringLiteral("ITENS");
    QString titulo_servicos = QStringLiteral("SERVIÇOS");
    QString titulo_obs = QStringLiteral("Observações Finais");
    // Código, UN, Valor Unitário, Qtde, Valor Total
    bool itens[5] = {true, true, true, true, true};
    bool serv[5] = {true, true, true, true, true};
    bool ass_cliente = false, ass_emitente = false;
    QString modelo_imp = QStringLiteral("A4 1 via");

    // A flag reads as ticked when it is a non-zero number or "True" (any case), unticked when
    // it is anything else.
    static OpcoesOrcamento ler(const IniFile &ini);
    void gravar(IniFile &ini) const;
};

class TImpOrcamentoForm {
public:
    TImpOrcamentoForm();
    ~TImpOrcamentoForm();
    TImpOrcamentoForm(const TImpOrcamentoForm &) = delete;
    TImpOrcamentoForm &operator=(const TImpOrcamentoForm &) = delete;

    std::unique_ptr<db::Query> OrcamentoQuery, IOrcamentoQuery, IOrcamento2Query;

    // The quotation by its key with its lines of the current company, the logo, and the
    // choices of the caller.
    void abrir(qint64 idorcamento, const OpcoesOrcamento &opcoes);
    report::Report &QuickRep1() { return m_rel; }

    // The coupon model of the quotation at a width: the title, the signature ticks.
    QStringList linhascupom(int largura, const OpcoesOrcamento &opcoes) const;

private:
    void montar();
    QString orc(const char *campo) const;
    double valor(const char *campo) const;
    report::Report m_rel;
    OpcoesOrcamento m_op;
    report::LetterheadItems m_cab;
    report::Image *m_timbrado = nullptr;
    QString m_mascara;
};

// The quotation on which DM->OrcamentosQuery stands, written to
// arquivos/anexos_orcamentos/orcamento_<NORCAMENTO>.pdf with the choices of config.ini; the
// document e-mail's "orcamento".
QString renderizarorcamento();
