#pragma once

#include "operazioni/importaarchivio.h"

#include <QDialog>

class TabComuni;

// Il riepilogo di un'importazione, prima di scrivere (riepilogoImportazione), con l'elenco dei
// record e dei luoghi; l'utente sceglie fra i tre pulsanti.
class FrmImporta : public QDialog
{
    Q_OBJECT

public:
    using Scelta = SceltaImportazione;

    FrmImporta(const Importazione& importazione, const TabComuni& tabComuni,
               QWidget* genitore = nullptr);

    Scelta scelta() const { return sceltaFatta; }

private:
    Scelta sceltaFatta = Scelta::annulla;
};

// Chi sta davanti all'importazione nella finestra: il cursore d'attesa mentre si prepara, e il
// riepilogo, modale sopra genitore, per la scelta.
InterlocutoreImportazione interlocutoreFinestra(const TabComuni& tabComuni, QWidget* genitore);
