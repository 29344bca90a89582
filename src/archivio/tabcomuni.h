#pragma once

#include "archivio/reccomune.h"

#include <QAnyStringView>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

// I cambiamenti di una tabella, mandati a chi la segue (il modello dell'elenco dei comuni) dopo
// che sono fatti.
class SegnaliTabella : public QObject
{
    Q_OBJECT

signals:
    // La tabella è cambiata tutta insieme.
    void ricaricata();
    // Una riga nuova in fondo.
    void rigaAggiunta();
    void rigaRiscritta(int riga);
    // Le righe dopo sono salite di un posto.
    void rigaTolta(int riga);
};

// L'archivio in memoria: le righe da 1 a numComuni, nell'ordine del file lista, nei loro byte di
// Windows-1252 come stanno su disco, con l'indice della prima riga di ogni comune e sigla.
class TabComuni
{
public:
    static constexpr int capacita = 9000;

    TabComuni() = default;
    // Una copia ha i suoi segnali, senza nessuno che la segua; una tabella assegnata per intero
    // manda ricaricata.
    TabComuni(const TabComuni& altra);
    TabComuni& operator=(const TabComuni& altra);
    TabComuni(TabComuni&& altra) noexcept;
    TabComuni& operator=(TabComuni&& altra) noexcept;
    ~TabComuni();

    const SegnaliTabella& segnali() const { return *avvisi; }

    qint16 numComuni() const { return static_cast<qint16>(byte.size() / RecComune::lunghezza); }
    // Quante righe si possono ancora aggiungere.
    int postiLiberi() const { return capacita - numComuni(); }

    // i da 1 a numComuni
    RecComune riga(int i) const { return RecComune::daByte(byteRiga(i)); }
    // Il campo a tutta larghezza; vale fino al prossimo cambiamento della tabella.
    QAnyStringView cella(int i, Campo campo) const;
    // Il valore della cella: il campo senza gli spazi ai lati.
    QString valore(int i, Campo campo) const;
    // I byte del campo, come in lista; valgono fino al prossimo cambiamento della tabella.
    QByteArrayView byteCella(int i, Campo campo) const
    {
        return byteRiga(i).sliced(RecComune::posizione(campo), RecComune::larghezza(campo));
    }
    // I byte delle righe da 1 a numComuni, come in lista; valgono fino al prossimo cambiamento.
    QByteArrayView byteInUso() const { return byte; }

    // La prima riga con questo comune e questa sigla, a tutta larghezza; 0 se non c'è.
    int primaRiga(QStringView comune, QStringView sigla) const;
    // I byte di comune e sigla, che nel record si seguono, in Windows-1252.
    struct Chiave
    {
        std::array<char, RecComune::larghezza(Campo::comune) + RecComune::larghezza(Campo::sigla)>
            byte;
        bool operator==(const Chiave&) const = default;
        friend size_t qHash(const Chiave& chiave, size_t seme)
        {
            return qHashBits(chiave.byte.data(), chiave.byte.size(), seme);
        }
    };
    // Lo stesso, dai byte del comune e della sigla.
    int primaRiga(const Chiave& cercata) const;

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

    bool operator==(const TabComuni& altra) const { return byte == altra.byte; }

private:
    QByteArrayView byteRiga(int i) const
    {
        if (i < 1 || i > numComuni())
            fuoriTabella(i);
        return QByteArrayView(byte).sliced(qsizetype(i - 1) * RecComune::lunghezza,
                                           RecComune::lunghezza);
    }
    [[noreturn]] void fuoriTabella(int i) const;
    // Una tabella da cui si è spostato il contenuto resta vuota.
    void dopoLoSpostamento();
    QStringView testoCella(int i, Campo campo) const; // solo con conTesto
    // Dopo che quanti byte da da in poi sono cambiati o si sono aggiunti in fondo.
    void cambiati(qsizetype da, qsizetype quanti);
    Chiave chiave(int i) const;

    QByteArray byte;
    // Finché nessun byte sta fra 0x80 e 0x9F le celle si leggono dai byte come Latin-1; da quando
    // ce n'è uno, da questo testo, un carattere per byte, che segue ogni cambiamento.
    QString testo;
    bool conTesto = false;
    // Dai byte di comune e sigla alla prima riga che li ha; si svuota a ogni cambiamento e si
    // rifà alla ricerca dopo, così l'avvio non lo aspetta. Più thread possono cercare insieme
    // nella stessa tabella: uno solo lo rifà, gli altri lo aspettano. Una copia lo rifà da sé.
    struct Indice
    {
        QHash<Chiave, int> righe;
        QSet<Chiave> ripetute; // le chiavi di più righe
        std::atomic<bool> pronto = false;
        std::mutex rifacimento;

        Indice() = default;
        Indice(const Indice&) {}
        Indice& operator=(const Indice&)
        {
            svuota();
            return *this;
        }
        void svuota()
        {
            pronto.store(false, std::memory_order_relaxed);
            righe.clear();
            ripetute.clear();
        }
    };
    mutable Indice indice;
    std::unique_ptr<SegnaliTabella> avvisi = std::make_unique<SegnaliTabella>();
};
