#pragma once

#include "operazioni/messaggi.h"

// Le finestre di messaggio vere, modali.
class MessaggiQt : public Messaggi
{
public:
    void avviso(const QString& testo, const QString& dettaglio = {}) override;
    bool conferma(const QString& titolo, const QString& testo,
                  Predefinito predefinito = Predefinito::si) override;
    void informa(const QString& testo) override;
    bool erroreAvvio(const QString& testo, const QString& dettaglio) override;
    QString scegliFile(const QString& titolo, const QString& filtro,
                       const QString& cartella = {}) override;
    bool apriFile(const QString& percorso) override;
    void avvisoConPercorso(const QString& testo, const QString& dettaglio,
                           const QString& percorso) override;
};

// La larghezza sotto la quale non scende una finestra di messaggio con quel titolo, perché il
// gestore delle finestre non lo tagli.
int larghezzaMinimaMessaggio(const QString& titolo);
