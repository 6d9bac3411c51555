#pragma once

// The two extra tabs of the receivable and payable forms:
// - "Anexos": the attachments (ANEXOS, through DM.AnexosQuery) of one receivable ("rec") or
//   payable ("pag"), whose files are copied into CONFIG.DIRETORIOANEXOS as
//   <IDCONTA><tipo><CODIGO><EXTENSAO> and opened only with the desktop's opener;
// - "Contas Vinculadas": the rows of the same table that carry the same document number.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "ui/DBControls.h"

namespace db { class Dataset; }

class AnexosConta : public QWidget {
    Q_OBJECT
public:
    // tipo: "rec" or "pag"; conta: the receivable's or payable's dataset, whose ANEXOS turns
    // "Sim" in its pending edit when an attachment is registered.
    AnexosConta(const QString &tipo, db::Dataset *conta, const QString &campoChave, QWidget *parent = nullptr);

    ui::DBGrid *grid;               // "ID", "Cadastro", "Descrição"
    QPushButton *bt_cadastrar, *bt_excluir, *bt_visualizar;
    QFrame *pn_cadastro;            // the small panel of "Cadastrar"
    QLineEdit *ed_descricao;        // "Descrição:"
    QLineEdit *ed_arquivo;          // "Arquivo:"
    QPushButton *bt_localizar, *bt_gravar, *bt_cancelar;

    // Reloads the attachments of the current row.
    void carregar();
    void bt_cadastrarClick();
    void bt_localizarClick();
    void bt_gravarClick();
    void bt_excluirClick();
    void bt_visualizarClick();

    // The folder of the company's attachments (CONFIG.DIRETORIOANEXOS).
    static QString diretorio();
    // The attached file's name in the folder.
    static QString nomearquivo(const QString &pasta, qint64 idconta, const QString &tipo, qint64 codigo,
                               const QString &extensao);

private:
    QString m_tipo;
    db::Dataset *m_conta;
    QString m_chave;
};

class ContasVinculadas : public QWidget {
    Q_OBJECT
public:
    // tabela: "CONTASREC" or "CONTASPAG"; the totals' captions and the open and settled states.
    ContasVinculadas(const QString &tabela, const QString &aberta, const QString &quitada, const QString &rotuloAberto,
                     const QString &rotuloQuitado, QWidget *parent = nullptr);

    ui::DBGrid *grid;
    db::Query *lista;
    QLineEdit *ed_totalaberto, *ed_totalquitado;

    // Lists the rows whose NDOC is the given one (of the current company only for a user
    // restricted to it) and sums them.
    void carregar(const QString &ndoc);

private:
    QString m_tabela, m_aberta, m_quitada;
};

// The form's pages beside "Dados Principais": "Contas Vinculadas" and "Anexos" of the account,
// each loaded when it is shown (a database failure is shown); the attachments' button opens
// the second. They are shown for an account being changed only, as is its attachments' box.
struct PaginasConta {
    QTabWidget *paginas;
    QWidget *vinculadas, *anexos;

    PaginasConta(QTabWidget *paginas, QWidget *principal, db::Dataset *conta, ContasVinculadas *contas,
                 AnexosConta *arquivos, QPushButton *bt_anexos);
    void mostrar(bool existente, QWidget *gb_anexos) const;
};
