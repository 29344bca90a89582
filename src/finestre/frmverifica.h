#pragma once

#include "codice/ricalcolo.h"

#include <QList>
#include <QWidget>

#include <functional>

struct Archivio;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Legge un codice fiscale scritto o incollato dall'utente e ne mostra, mentre lo si scrive, la
// validità e i dati di nascita. Il luogo si cerca nell'archivio com'è in quel momento e, se non
// c'è, tra i luoghi noti (quelli dell'archivio dell'ANPR importato o, se non ce n'è uno, della
// tabella fornita), che dicono anche fino a quando il luogo è valso.
class FrmVerifica : public QWidget
{
    Q_OBJECT

public:
    // Una finestra a sé, che si chiude con il genitore e si distrugge quando la si chiude; parte
    // con il codice dato già letto e selezionato, pronto da sostituire.
    FrmVerifica(const Archivio& archivio, const QString& codice, QWidget* genitore = nullptr);

    // Da dove prendere i dati della persona inseriti nella finestra di lavoro: quando ce ne sono,
    // la finestra confronta con essi il codice scritto, parte per parte.
    void confrontaCon(std::function<DatiPersona()> datiInseriti);
    // Rifà il confronto, dopo che i dati inseriti sono cambiati.
    void aggiornaConfronto();

signals:
    // Il testo da mostrare nella riga di stato; vuoto alla chiusura.
    void stato(const QString& testo);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void mostraLettura();
    void creaConfronto();
    // L'altezza della finestra all'apertura, quella del caso più lungo che si incontra di solito.
    void fissaAltezza();
    // Nasconde le righe che non hanno niente da dire; la finestra non cambia altezza.
    void tieniAltezza();

    const Archivio& archivio;
    QLineEdit* Text1;
    QLabel* etcSimbolo; // il segno del giudizio, di colore diverso per valido e non valido
    QLabel* etcEsito;
    QLabel* etcSesso;
    QLabel* etcNascita;
    QLabel* etcAnno;
    QLabel* etcLuogo;
    QLabel* etcValidita;
    QLabel* etcOmocodia;
    QLabel* etcAvvertenza; // sotto il giudizio di un codice valido: chi attribuisce il codice
    QPushButton* Command1;
    QFormLayout* datiLetti; // le righe della lettura del codice

    std::function<DatiPersona()> datiInseriti;
    QLabel* Label8;       // il titolo del confronto
    QLabel* etcConfronto; // il riepilogo
    struct RigaConfronto
    {
        QLabel* titolo;
        QLabel* valore;
    };
    QList<RigaConfronto> righeConfronto;
    QFormLayout* confrontoParti; // le righe del confronto
};
