#pragma once

// Test helper: learns when a save that retries on a row another workstation's save holds
// (the document numbering, the slip counter of an account) has met the hold. While it lives,
// every pause between two attempts signals it, then sleeps as the program would.
#include <QSemaphore>
#include <QThread>

#include "Numeracao.h"

class EsperaConflito {
public:
    EsperaConflito()
    {
        m_anterior = definirpausaconflito([this](unsigned long ms) {
            m_encontrou.release();
            QThread::msleep(ms);
        });
    }
    ~EsperaConflito() { definirpausaconflito(m_anterior); }

    // Waits until an attempt has met the hold; false when none did within ms.
    bool esperar(int ms = 30000) { return m_encontrou.tryAcquire(1, ms); }

private:
    QSemaphore m_encontrou;
    PausaConflito m_anterior;
};
