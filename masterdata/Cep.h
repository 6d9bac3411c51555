#pragma once

// The postal-code lookup ("Localizar CEP") and the map link ("Visualizar Mapa") of the
// customer, supplier and employee forms: one routine over each form's dataset and columns.
// A form keeps one TConsultaCep and calls it from its two buttons:
//
//     consultacep = new TConsultaCep({DM->ForneQuery, "CIDADE", "UF", "ENDERECO", "BAIRRO", "IDCIDADE",
//                             "NUMERO", "CEP", cb_cidade});
//     connect(bt_localizarcep, &QPushButton::clicked, this, [this] {
//         ed_cep->commitText();              // the box's text, also when not yet in the row
//         consultacep->localizarcep(ed_cep->text());
//     });
//     connect(bt_mapa, &QPushButton::clicked, this, [this] { consultacep->visualizarmapa(); });
//
// (employees: the state column is "ESTADO"). The lookup posts the box's text as `cep` with
// `formato`=xml to "http://<hostcep>/web_cep.php?" (time-out, then a message), reads the XML
// reply (ISO-8859-1; no DTD, so no outside entities), writes city, state, "tipo_logradouro
// logradouro", district and the city's key into the row being edited, and posts nothing.
// A failure (empty box, no reply, not XML) shows its message and changes nothing.
// The map opens "http://<hostmapa>/maps?q=" + the row's city, state, street, number and CEP,
// each followed by ", ", percent-encoded, through ui::openDocument.
//
// The hosts are settings of config.ini, section "geral": "hostcep" (default
// cep.republicavirtual.com.br) and "hostmapa" (default maps.google.com); "tempocep" is the
// request's time-out in seconds (10 by default). Tests set the public fields instead.
#include <QString>

class QComboBox;

namespace db { class Dataset; }

struct CamposEndereco {
    db::Dataset *dataset = nullptr;
    QString cidade, uf, rua, bairro, idcidade, numero, cep;
    QComboBox *combocidade = nullptr;   // the form's city drop-down, set to the city found
};

class TConsultaCep {
public:
    explicit TConsultaCep(const CamposEndereco &campos);

    // The request's time-out in milliseconds (from the setting; tests shorten it).
    int tempolimite;
    QString hostcep;
    QString hostmapa;

    // "Localizar CEP": asks the service for the CEP typed and fills the address; nothing is
    // posted. Answers true when the reply was read.
    bool localizarcep(const QString &cep);
    // "Visualizar Mapa": the address of the row on the web map, opened in the browser.
    void visualizarmapa();
    // The map address of the row (percent-encoded).
    QString enderecomapa() const;

private:
    CamposEndereco m_campos;
};
