#pragma once

#include <QWidget>

struct Archivio;
class QLabel;
class QLineEdit;

// Legge un codice fiscale scritto o incollato dall'utente e ne mostra, mentre lo si scrive, la
// validità e i dati di nascita. Il luogo si cerca nell'archivio com'è in quel momento e, se non
// c'è, tra i luoghi della tabella fornita, che dicono anche fino a quando il luogo è valso.
class FrmVerifica : public QWidget
{
    Q_OBJECT

public:
    // Una finestra a sé, che si chiude con il genitore e si distrugge quando la si chiude; parte
    // con il codice dato già letto e selezionato, pronto da sostituire.
    FrmVerifica(const Archivio& archivio, const QString& codice, QWidget* genitore = nullptr);

signals:
    // Il testo da mostrare nella riga di stato; vuoto alla chiusura.
    void stato(const QString& testo);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void mostraLettura();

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
};
