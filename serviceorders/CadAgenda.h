#pragma once

// "Agenda": edits one appointment in place in DM.AgendaQuery, which its opener has put into
// edit state. `cadoralt` "cad" completes a new appointment (it is numbered when saved).
#include <QDateTimeEdit>
#include <QDialog>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadAgendaForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString cadoralt MEMBER cadoralt)
public:
    explicit TCadAgendaForm(QWidget *parent = nullptr);
    ~TCadAgendaForm() override;

    QString cadoralt;

    ui::DBEdit *ed_codigo, *ed_datacad;
    QDateTimeEdit *dt_inicio, *dt_fim;
    ui::DBComboBox *cb_categoria, *cb_status;
    ui::DBEdit *ed_idfuncionario, *ed_funcionario, *ed_idcliente, *ed_nomecli;
    ui::DBMemo *mm_obs;
    QPushButton *bt_gravar, *bt_cancelar;

    void FormShow();
    void bt_gravarClick();
    // Enter in the employee and customer codes.
    void funcionarioEnter();
    void clienteEnter();
    void reject() override;

    // "09:00 / 10:30", then the category and the customer's name on lines of their own.
    static QString resumo(const QDateTime &inicio, const QDateTime &fim, const QString &categoria, const QString &cliente);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregarhorarios();
    bool m_mostrado = false;
    bool m_carregando = false;
};

extern TCadAgendaForm *CadAgendaForm;
