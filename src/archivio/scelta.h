#pragma once

#include "archivio/tabcomuni.h"

#include <QList>

// I campi in cui i testi differiscono da record, entrambi messi in un record come li scrive una
// modifica (RecComune::daTesti); nell'ordine dei campi.
QList<Campo> campiDiversi(const RecComune& record, const RecComune::Testi& testi);

// Il comune scelto nell'elenco, tenuto come il record stesso, nei byte in cui questa copia del
// programma lo ha letto per ultimo. Quando la tabella si ricarica lo si ritrova da quel record,
// non dal numero della riga; i campi che l'utente ha cambiato nel riquadro sono quelli che
// differiscono da quel record.
class SceltaComune
{
public:
    enum class Stato
    {
        nessuna,
        valida,
        persa // dopo una ricarica il record non c'era più: vale finché non se ne sceglie un altro
    };

    // Che cosa ha trovato ritrova.
    struct Ritrovata
    {
        bool persa = false;        // il record non c'è più nella tabella ricaricata
        QList<Campo> dallArchivio; // cambiati nei file e non dall'utente: vanno presi dalla riga
        QList<Campo> tenuti; // cambiati nei file e anche dall'utente: resta il testo dell'utente

        // Che cosa dirne all'utente; vuoto se non c'è niente da dire. riga è il record ritrovato.
        QString descrizione(const RecComune& riga) const;
    };

    Stato stato() const { return statoScelta; }
    // La riga della tabella con il record scelto; 0 se la scelta non è valida.
    int riga() const { return statoScelta == Stato::valida ? rigaScelta : 0; }

    void scegli(const TabComuni& tab, int riga);
    // Dopo che questa copia ha tolto la riga: se era quella scelta, non c'è più nessuna scelta.
    void rigaTolta(int riga);
    // Dopo che questa copia ha riscritto la riga scelta.
    void rigaRiscritta(const TabComuni& tab);

    // Dopo che la tabella è stata ricaricata tutta insieme: la riga che ha gli stessi byte del
    // record letto (la stessa di prima, se li ha ancora) o, se il record è stato cambiato altrove,
    // l'unica con lo stesso comune e la stessa sigla. Se non c'è, la scelta è persa. pannello sono
    // i testi del riquadro, nell'ordine dei campi. Il record ritrovato diventa quello letto.
    Ritrovata ritrova(const TabComuni& tab, const RecComune::Testi& pannello);

    // Il record da scrivere per una modifica della riga scelta: i testi della riga della tabella,
    // tranne i campi che l'utente ha cambiato rispetto al record letto, che prende dal pannello.
    RecComune daScrivere(const TabComuni& tab, const RecComune::Testi& pannello) const;
    // I campi in cui il pannello differisce dal record letto; vuoto se la scelta non è valida.
    QList<Campo> campiCambiati(const RecComune::Testi& pannello) const;
    // Il record letto per ultimo; vuoto se la scelta non è valida.
    const RecComune& record() const;

private:
    int cerca(const TabComuni& tab) const;

    Stato statoScelta = Stato::nessuna;
    int rigaScelta = 0;
    RecComune letto;
};
