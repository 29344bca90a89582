#pragma once

#include "indicecomuni.h"
#include "reccomune.h"

#include <QStringList>

#include <optional>
#include <vector>

// L'archivio in memoria: le righe da 1 a numComuni, nell'ordine del file lista, tutte in un solo
// testo di 87 caratteri per riga, con l'indice della prima riga di ogni comune e sigla.
class TabComuni
{
public:
    static constexpr int capacita = 9000;

    qint16 numComuni() const { return static_cast<qint16>(testo.size() / RecComune::lunghezza); }

    // i da 1 a numComuni
    RecComune riga(int i) const { return RecComune(testoRiga(i).toString()); }
    // Vale fino al prossimo cambiamento della tabella.
    QStringView cella(int i, Campo campo) const
    {
        return testoRiga(i).sliced(RecComune::posizione(campo), RecComune::larghezza(campo));
    }

    // La prima riga con questo comune e questa sigla, a tutta larghezza; 0 se non c'è.
    int primaRiga(QStringView comune, QStringView sigla) const
    {
        return indice.trova(*this, comune, sigla);
    }

    // Le sigle diverse delle righe, ciascuna una volta, in ordine di testo.
    QStringList sigle() const;
    // Porta la tabella a n righe vuote, da riempire con riempiRiga.
    void reimposta(qint16 n);
    // Le righe da 1 a n dai primi n record di byte (almeno n * 87 byte), come stanno in lista.
    void caricaDaByte(QByteArrayView byte, qint16 n);
    void riempiRiga(int i, const RecComune& record);
    void aggiungi(const RecComune& record);
    // Toglie la riga i: quelle dopo salgono di un posto.
    void togli(int i);

    bool operator==(const TabComuni& altra) const { return testo == altra.testo; }

private:
    QStringView testoRiga(int i) const
    {
        if (i < 1 || i > numComuni())
            fuoriTabella(i);
        return QStringView(testo).sliced(qsizetype(i - 1) * RecComune::lunghezza,
                                         RecComune::lunghezza);
    }
    [[noreturn]] void fuoriTabella(int i) const;

    QString testo;
    mutable IndiceComuni indice; // si rifà alla prima ricerca
    // Raccolte dai byte al caricamento, mentre sono ancora a portata di mano; dopo un
    // cambiamento si rifanno alla prima richiesta.
    mutable std::optional<std::vector<quint32>> sigleDiverse;
};
