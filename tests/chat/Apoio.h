#pragma once
// What the chat tests share: the record of message boxes, modal dialogs answered from
// the test, free loopback ports and waiting on sockets.

#include "ui/Messages.h"

#include <QByteArray>
#include <functional>
#include <vector>

class QTcpSocket;
class QWidget;

// Every message box the chat would have shown in this test run, in order (the test
// main installs the recorder, so no box ever waits for a click).
std::vector<ui::Message>& mensagensvistas();

// Runs acao on the next modal dialog as soon as it is open (the code under test is
// then inside its exec()).
void aoabrirmodal(std::function<void(QWidget*)> acao);

// A loopback port where nothing listens.
quint16 portalivre();

// Opens a raw connection to 127.0.0.1:porta and waits until it is up.
QTcpSocket* conectarbruto(quint16 porta);

// Reads what arrives on the socket until `quantos` bytes came (or the time is up),
// then waits `folga` ms more and keeps anything else that arrives: the whole receipt.
QByteArray receber(QTcpSocket* s, qsizetype quantos, int folga = 150, int limite = 10000);
