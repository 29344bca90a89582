#pragma once

#include "messaggi.h"

// Le finestre di messaggio vere, modali.
class MessaggiQt : public Messaggi
{
public:
    void avviso(const QString& testo, const QString& dettaglio = {}) override;
    bool conferma(const QString& titolo, const QString& testo) override;
    bool erroreAvvio(const QString& testo, const QString& dettaglio) override;
};
