#pragma once

#include "operazioni/aggiornaarchivio.h"
#include "operazioni/importazione.h"

#include <QDialog>

#include <functional>

class TabComuni;

// Il riepilogo di un'importazione, prima di scrivere: la data del file, i luoghi nuovi (contati e,
// nell'elenco, per nome), i record che il file dice cessati o cambiati (con le date), quelli
// cambiati a mano che restano, quelli che restano come sono; l'utente sceglie fra i tre pulsanti.
class FrmImporta : public QDialog
{
    Q_OBJECT

public:
    enum class Scelta
    {
        annulla,
        aggiungi,      // "Aggiungi i luoghi nuovi"
        aggiungiESegna // "Aggiungi e segna i cessati"
    };

    FrmImporta(const Importazione& importazione, const TabComuni& tabComuni,
               QWidget* genitore = nullptr);

    Scelta scelta() const { return sceltaFatta; }

private:
    Scelta sceltaFatta = Scelta::annulla;
};

// "Importa l'archivio ufficiale ANPR...": legge il file scelto (rifiutando con un messaggio ciò
// che non è l'archivio, senza scrivere niente), chiede all'utente che cosa fare con il riepilogo e
// scrive in una sola modifica dell'archivio, tutta o niente, i record da segnare, i luoghi nuovi
// in fondo e (se il file non è più vecchio dei dati in uso) i suoi periodi nel file validita.
EsitoAggiornamento
importaArchivio(Archivio& archivio, const QString& percorso, Messaggi& messaggi,
                const std::function<FrmImporta::Scelta(const Importazione&)>& chiedi);
