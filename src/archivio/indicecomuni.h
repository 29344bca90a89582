#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>

#include <vector>

class TabComuni;

// Dal comune e dalla sigla, a tutta larghezza, alla prima riga della tabella che li ha.
// Tiene solo numeri di riga, senza copiare i testi, e confronta i byte dei campi: la tabella lo
// avvisa di ogni cambiamento, prima o dopo averlo fatto come dice ciascuna funzione. Dopo che la
// tabella è stata riempita per intero si rifà alla prima ricerca, non prima: l'avvio non lo
// aspetta.
class IndiceComuni
{
public:
    int trova(const TabComuni& tab, QStringView comune, QStringView sigla); // 0 se manca

    // Dopo che la tabella è stata riempita o svuotata per intero.
    void daRifare() { posti.clear(); }
    // Dopo che la riga è stata aggiunta in fondo.
    void aggiunta(const TabComuni& tab, int riga);
    // Prima che la riga cambi comune o sigla: se era la prima, il suo posto passa alla successiva.
    void lascia(const TabComuni& tab, int riga);
    // Dopo che la riga ha preso il comune e la sigla nuovi.
    void prendi(const TabComuni& tab, int riga);
    // Dopo che la riga, già lasciata, è stata tolta e quelle dopo sono salite di un posto.
    void tolta(int riga);

private:
    void ricostruisci(const TabComuni& tab);
    static size_t hash(QByteArrayView comune, QByteArrayView sigla);
    size_t maschera() const { return posti.size() - 1; }
    // Il posto della chiave, o il primo posto libero dove andrebbe, e il segno della chiave.
    struct Trovato
    {
        size_t posto;
        quint32 segno;
    };
    Trovato cerca(const TabComuni& tab, QByteArrayView comune, QByteArrayView sigla) const;
    Trovato cercaRiga(const TabComuni& tab, int riga) const; // la chiave della riga
    int rigaIn(const Trovato& trovato) const;                // 0 se il posto è libero
    void metti(const Trovato& trovato, int riga);
    void libera(const TabComuni& tab, size_t posto);

    // Per ogni posto il numero di riga nei 16 bit bassi e i 16 bit alti dello hash della sua
    // chiave negli altri; 0 per un posto libero. Almeno metà dei posti sono liberi. Vuoto finché
    // l'indice è da rifare.
    std::vector<quint32> posti;
};
