/*
 * Looks up rows and changes the table while keeping byte, testo and indice in step. Each change
 * follows one order: signal before, update byte, bring testo into line, empty indice, signal
 * after. Rows are numbered from 1, which leaves 0 free to mean that no row was found.
 */
#include "archivio/tabcomuni.h"

#include "archivio/codifica.h"
#include "archivio/sigle.h"

const SegnaliTabella& TabComuni::segnali() const
{
    // Created at the first request; until then the changes below find a null pointer and emit
    // nothing.
    if (!seguaci.segnali)
        seguaci.segnali = std::make_unique<SegnaliTabella>();
    return *seguaci.segnali;
}

int TabComuni::primaRiga(QStringView comune, QStringView sigla) const
{
    // Un testo che non ha la larghezza del campo, o che Windows-1252 non rappresenta, non è in
    // nessuna riga.
    constexpr qsizetype larghezzaComune = RecComune::larghezza(Campo::comune);
    // The key holds the comune bytes followed directly by the sigla bytes, both at full field
    // width.
    Chiave cercata;
    if (comune.size() != larghezzaComune || sigla.size() != RecComune::larghezza(Campo::sigla) ||
        !codifica::aWindows1252Esatto(comune, cercata.byte.data()) ||
        !codifica::aWindows1252Esatto(sigla, cercata.byte.data() + larghezzaComune))
        return 0;
    return primaRiga(cercata);
}

QList<int> TabComuni::righe(QStringView comune, QStringView sigla) const
{
    const int prima = primaRiga(comune, sigla);
    if (!prima)
        return {};
    QList<int> trovate{prima};
    // Di solito il nome è di una riga sola.
    if (!indice.ripetuta(byte, Chiave::di(byte, prima)))
        return trovate;
    const QByteArrayView nome = byteCella(prima, Campo::comune);
    const QByteArrayView provincia = byteCella(prima, Campo::sigla);
    // prima is already the first match, so the scan starts just after it and yields rows in
    // ascending order.
    for (int i = prima + 1; i <= numComuni(); ++i) {
        if (byteCella(i, Campo::sigla) == provincia && byteCella(i, Campo::comune) == nome)
            trovate << i;
    }
    return trovate;
}

QStringList TabComuni::sigle() const
{
    return sigleDiverse(byte.tutte());
}

void TabComuni::ricarica(QByteArray nuovi, qint16 n)
{
    // Read once, so the closing signal goes out only if the opening one did.
    SegnaliTabella* avvisi = seguaci.segnali.get();
    if (avvisi)
        emit avvisi->primaDellaRicarica();
    byte.carica(std::move(nuovi), n);
    testo.caricate(byte);
    indice.svuota();
    if (avvisi)
        emit avvisi->ricaricata();
}

void TabComuni::caricaDaByte(QByteArray letti, qint16 n)
{
    ricarica(std::move(letti), n);
}

void TabComuni::riempiRiga(int i, const RecComune& record)
{
    const QByteArray nuovo = record.inByte();
    SegnaliTabella* avvisi = seguaci.segnali.get();
    if (avvisi)
        emit avvisi->primaDiRiscrivere(i, nuovo);
    byte.riscrivi(i, nuovo);
    testo.cambiati(byte, RigheComuni::inizio(i), RecComune::lunghezza);
    indice.svuota();
    if (avvisi)
        emit avvisi->rigaRiscritta(i);
}

void TabComuni::aggiungi(const RecComune& record)
{
    // Q_ASSERT vanishes in release builds, so the caller must make sure there is room.
    Q_ASSERT(numComuni() < capacita);
    const QByteArray nuovo = record.inByte();
    SegnaliTabella* avvisi = seguaci.segnali.get();
    if (avvisi)
        emit avvisi->primaDiAggiungere(nuovo);
    // The size before appending is the offset where the new record begins, which testo needs
    // afterwards.
    const qsizetype prima = byte.tutte().size();
    byte.aggiungi(nuovo);
    testo.cambiati(byte, prima, RecComune::lunghezza);
    indice.svuota();
    if (avvisi)
        emit avvisi->rigaAggiunta(numComuni());
}

void TabComuni::togli(int i)
{
    Q_ASSERT(i >= 1 && i <= numComuni());
    SegnaliTabella* avvisi = seguaci.segnali.get();
    if (avvisi)
        emit avvisi->primaDiTogliere(i);
    byte.togli(i);
    // The offset is computed from the row number alone, so it still marks where the removed record
    // was.
    testo.tolti(RigheComuni::inizio(i), RecComune::lunghezza);
    indice.svuota();
    if (avvisi)
        emit avvisi->rigaTolta(i);
}
