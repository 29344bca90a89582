#pragma once

#include "archivio/successioni.h"
#include "archivio/tabellatsv.h"

#include <QDate>
#include <QString>

class TabComuni;

// Quello che la finestra di lavoro contiene al momento del ricalcolo, testi così come sono.
struct DatiPersona
{
    QString cognome;
    QString nome;
    QString sesso;
    QString giorno;
    QString mese;
    QString anno;
    QString sigla;  // la provincia scelta
    QString comune; // il comune scelto, a tutta larghezza come in tabComuni
};

// Che cosa fare dopo un cambiamento: niente, mostrare un nuovo codice, o avvisare di un errore
// nella data.
struct Ricalcolo
{
    enum class Azione
    {
        niente,
        codice,
        avviso
    };
    Azione azione = Azione::niente;
    QString testo; // il codice o il messaggio
    // Per la riga di stato, con un codice: quale luogo vale per la data di nascita, se la scelta
    // fra righe con lo stesso comune e la stessa sigla ne è dipesa, o quale luogo c'era prima di
    // quello scelto; vuoto se non c'è niente da dire.
    QString nota = {};
    // Il codice porta il comune scelto, ma i dati non bastano per dire il luogo di allora.
    bool luogoDaControllare = false;

    bool operator==(const Ricalcolo&) const = default;
};

// Il numero formato dalle cifre iniziali del testo, dopo gli eventuali spazi iniziali; 0 se il
// testo non comincia con una cifra.
int valoreCampo(QStringView testo);

// Il ricalcolo della finestra di lavoro a ogni cambiamento dei dati. Finché manca un dato (un anno
// di meno di due cifre conta come mancante) non fa niente; poi controlla la data: un giorno o un
// mese impossibile dà il suo avviso anche se l'altro è 0, un giorno o un mese 0 non dà niente.
// Infine cerca le righe con quel comune e quella sigla (un comune che non c'è più non dà nessun
// codice) e ne prende il luogo che valeva alla nascita, come lo dice luogoAllaNascita con i luoghi
// noti di successioni (un anno di due cifre è l'ultimo non ancora futuro: 25 è il 2025, se oggi è
// nel 2025 o dopo). La nota dice quale luogo vale e perché; quando i dati non decidono, il codice
// porta il comune scelto, è da controllare e la nota dice fra quali luoghi scegliere nell'elenco.
Ricalcolo calcolaCodice(const DatiPersona& dati, const TabComuni& tabComuni,
                        const Successioni& successioni, QDate oggi);

// La data di nascita, se il giorno, il mese e l'anno la danno; un anno di due cifre è l'ultimo
// non ancora futuro. Nulla se il giorno non c'è in quel mese.
QDate dataNascita(int giorno, int mese, QStringView testoAnno, QDate oggi);

// Se il cognome o il nome ha Ä, Ö, Ü, Æ, Œ o ß e l'altra forma in uso di quelle lettere (Ö
// scritto O) dà un codice diverso da quello composto dai dati, la frase che lo dice; altrimenti
// una stringa vuota.
QString notaDueForme(const DatiPersona& dati, const QString& codice);
