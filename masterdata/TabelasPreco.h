#pragma once

// The price tables of the current company's settings (CONFIG): their names and how many the
// company works with. "Trabalhar com 01 tabela de preço" is one, "Trabalhar com 02 tabelas de
// preço" two, any other value three.
#include <QString>
#include <array>

struct TabelasPreco {
    std::array<QString, 3> nomes;
    int quantas = 3;
};

// prefixo: "SERV" for the services' tables (SERV_TAB01... SERV_QTDETABPRECOS), "EST" for the products'.
TabelasPreco tabelaspreco(const QString &prefixo);
