#pragma once

#include "archivio/indicecomuni.h"
#include "archivio/reccomune.h"
#include "archivio/righecomuni.h"
#include "archivio/segnalitabella.h"
#include "archivio/testocomuni.h"

#include <QAnyStringView>
#include <QList>
#include <QStringList>

#include <memory>

// L'archivio in memoria: le righe da 1 a numComuni, nell'ordine del file lista, nei loro byte di
// Windows-1252 come stanno su disco (RigheComuni), con il loro testo (TestoComuni) e l'indice della
// prima riga di ogni comune e sigla (IndiceComuni). Ogni cambiamento si dice a chi segue la
// tabella prima e dopo (SegnaliTabella). Una copia porta le righe e non chi segue l'originale;
// un'assegnazione cambia le righe senza dirlo: una tabella seguita cambia soltanto con i metodi
// qui sotto.
class TabComuni
{
public:
    static constexpr int capacita = 9000;
    using Chiave = ChiaveComune;

    // Chi segue la tabella si collega qui; i segnali nascono alla prima richiesta.
    const SegnaliTabella& segnali() const;

    qint16 numComuni() const { return byte.numero(); }
    // Quante righe si possono ancora aggiungere.
    int postiLiberi() const { return capacita - numComuni(); }

    // i da 1 a numComuni
    RecComune riga(int i) const { return RecComune::daByte(byte.riga(i)); }
    // Il campo a tutta larghezza; vale fino al prossimo cambiamento della tabella.
    QAnyStringView cella(int i, Campo campo) const { return testo.cella(byte, i, campo); }
    // Il valore della cella: il campo senza gli spazi ai lati.
    QString valore(int i, Campo campo) const { return testo.valore(byte, i, campo); }
    // I byte del campo, come in lista; valgono fino al prossimo cambiamento della tabella.
    QByteArrayView byteCella(int i, Campo campo) const { return byte.cella(i, campo); }
    // I byte delle righe da 1 a numComuni, come in lista; valgono fino al prossimo cambiamento.
    QByteArrayView byteInUso() const { return byte.tutte(); }

    // La prima riga con questo comune e questa sigla, a tutta larghezza; 0 se non c'è.
    int primaRiga(QStringView comune, QStringView sigla) const;
    // Lo stesso, dai byte del comune e della sigla.
    int primaRiga(const Chiave& cercata) const { return indice.primaRiga(byte, cercata); }

    // Tutte le righe con questo comune e questa sigla, a tutta larghezza, in ordine; vuoto se
    // nessuna.
    QList<int> righe(QStringView comune, QStringView sigla) const;
    // Le sigle diverse delle righe, ciascuna una volta, in ordine di testo.
    QStringList sigle() const;
    // Le righe da 1 a n dai primi n record di byte (almeno n * 87 byte), come stanno in lista.
    // Se byte ha proprio quei record, la tabella li tiene senza copiarli.
    void caricaDaByte(QByteArray byte, qint16 n);
    void riempiRiga(int i, const RecComune& record);
    void aggiungi(const RecComune& record);
    // Toglie la riga i: quelle dopo salgono di un posto.
    void togli(int i);

    // Cambia a ogni cambiamento delle righe: due tabelle con la stessa versione hanno le stesse
    // righe.
    quint64 versione() const { return byte.versione(); }

    bool operator==(const TabComuni& altra) const { return byte == altra.byte; }

private:
    friend class ModificaInCorso;

    // I segnali di questa tabella, non della sua copia; nessuno finché nessuno la segue.
    struct Seguaci
    {
        Seguaci() = default;
        Seguaci(const Seguaci&) {}
        Seguaci& operator=(const Seguaci&) { return *this; }
        mutable std::unique_ptr<SegnaliTabella> segnali;
    };

    // Le righe caricate da capo, detto prima e dopo.
    void ricarica(QByteArray byte, qint16 n);

    RigheComuni byte;
    TestoComuni testo;
    IndiceComuni indice;
    Seguaci seguaci;
};
