#pragma once

#include "esito.h"

#include <QFile>

#include <functional>

// Chiamato prima di ogni passo delle modifiche dell'archivio, con il suo nome ("scrivi lista",
// "sostituisci canc"...). Serve ai test: restituendo false fa fallire il passo come se il sistema
// l'avesse rifiutato (la chiusura, che non può fallire, lo ignora), e può anche interrompere il
// processo in quel punto.
using OsservatorePassi = std::function<bool(const QString& passo)>;
void impostaOsservatorePassi(OsservatorePassi osservatore);

// Un file dell'archivio aperto per essere modificato. Ogni operazione riporta l'errore con il
// nome del file e la spiegazione del sistema.
class FileInScrittura
{
public:
    FileInScrittura(const QString& percorso, const QString& nome);

    // Apre in lettura e scrittura un file che deve esistere.
    Esito apri();
    // Crea il file, o lo svuota se c'è già.
    Esito creaVuoto();
    Esito leggi(qint64 posizione, qint64 quanti, QByteArray& byte);
    // Scrive e scarica subito al sistema, così ogni errore di scrittura si vede qui.
    Esito scrivi(qint64 posizione, const QByteArray& byte);
    // Porta sul disco quanto scritto finora.
    Esito sincronizza();
    void chiudi();
    // Sostituisce il file destinazione con questo, già chiuso, in un solo passo.
    Esito sostituisci(const QString& destinazione);
    // Cancella il file, se c'è (per non lasciare un file a metà).
    void elimina();

private:
    Esito passo(const QString& azione, const QString& operazione);
    Esito errore(const QString& operazione, const QString& motivo) const;

    QString nome;
    QFile file;
};
