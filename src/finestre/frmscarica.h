#pragma once

#include "rete/scaricamento.h"

#include <QDialog>

class QLabel;
class QProgressBar;

// "Scarica e importa l'archivio ANPR...": lo scaricamento del file con la barra di avanzamento e
// "Annulla" (o Esc). La finestra si chiude alla fine: accettata se il file è arrivato intero,
// rifiutata se annullato o non riuscito (errore() lo dice). Non scrive niente: il file resta in
// memoria per l'importazione.
class FrmScarica : public QDialog
{
    Q_OBJECT

public:
    FrmScarica(const QUrl& indirizzo, Scaricamento::Limiti limiti, QWidget* genitore = nullptr);

    const Scaricamento& scaricamento() const { return *lavoro; }

    // Parte con la finestra: lo scaricamento comincia quando si apre.
    int exec() override;
    // Esc e la chiusura della finestra annullano lo scaricamento.
    void reject() override;

private:
    Scaricamento* lavoro;
    QProgressBar* barAvanzamento;
    QLabel* etcRicevuti;
};
