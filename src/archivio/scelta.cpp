/*
 * Follows the chosen municipality through changes to the table, recognising it by its record
 * because row numbers can shift. Three versions are compared: the record last read, the row as it
 * is now and the texts in the panel. After a reload, ritrova finds the row and sorts the changed
 * fields by who changed them; daScrivere then merges the user's changes into the current row. The
 * program's own changes must be reported through rigaTolta and rigaRiscritta to keep row and
 * record in step.
 */
#include "archivio/scelta.h"

#include <QStringList>

#include <array>

namespace {

// This order is also the order of the fields in the lists of differences and in the messages built
// from them.
constexpr std::array tuttiICampi = {Campo::codiceIstat, Campo::comune,          Campo::sigla,
                                    Campo::provincia,   Campo::regione,         Campo::prefisso,
                                    Campo::cap,         Campo::codiceCatastale, Campo::abitanti};

// Per esempio: CAP «99999», Numero di abitanti «111».
QString campiConValori(const QList<Campo>& campi, const RecComune& record)
{
    QStringList voci;
    for (const Campo campo : campi)
        voci << QStringLiteral("%1 «%2»").arg(nomeCampo(campo), senzaSpazi(record[campo]));
    return voci.join(QStringLiteral(", "));
}

// Compares the full width, padding included, which works because both records are padded the same
// way.
QList<Campo> campiDiversi(const RecComune& a, const RecComune& b)
{
    QList<Campo> diversi;
    for (const Campo campo : tuttiICampi)
        if (a[campo] != b[campo])
            diversi << campo;
    return diversi;
}

// I campi del record come testi, come li mostra il riquadro.
RecComune::Testi testiDi(const RecComune& record)
{
    RecComune::Testi testi;
    for (const Campo campo : tuttiICampi)
        testi[static_cast<size_t>(campo)] = record[campo].toString();
    return testi;
}

} // namespace

QList<Campo> campiDiversi(const RecComune& record, const RecComune::Testi& testi)
{
    // Entrambi come li scriverebbe una modifica: gli spazi ai lati non fanno un campo cambiato.
    return campiDiversi(RecComune::daTesti(testiDi(record)), RecComune::daTesti(testi));
}

QString SceltaComune::Ritrovata::descrizione(const RecComune& riga) const
{
    if (persa)
        return QStringLiteral("Il Comune scelto nell'elenco non c'è più nell'archivio: «Modifica "
                              "Comune» e «Cancella Comune» non agiscono su nessun Comune finché "
                              "non se ne sceglie uno nell'elenco.");
    // The two lists give one sentence each; with both empty the result is an empty text.
    QStringList frasi;
    if (!dallArchivio.isEmpty())
        frasi << QStringLiteral("Il Comune scelto è cambiato nell'archivio; il riquadro ne "
                                "mostra i dati nuovi: %1.")
                     .arg(campiConValori(dallArchivio, riga));
    if (!tenuti.isEmpty()) {
        QStringList voci;
        for (const Campo campo : tenuti)
            voci << QStringLiteral("%1 (nell'archivio «%2»)")
                        .arg(nomeCampo(campo), senzaSpazi(riga[campo]));
        frasi << QStringLiteral("Cambiati anche nell'archivio, restano come scritti qui: %1.")
                     .arg(voci.join(QStringLiteral(", ")));
    }
    return frasi.join(u' ');
}

void SceltaComune::scegli(const TabComuni& tab, int riga)
{
    statoScelta = Stato::valida;
    rigaScelta = riga;
    letto = tab.riga(riga);
}

void SceltaComune::rigaTolta(int riga)
{
    if (statoScelta != Stato::valida)
        return;
    // Rows after the removed one move up: with row 5 chosen, removing 3 makes it 4, while removing
    // 7 leaves it at 5.
    if (riga == rigaScelta)
        statoScelta = Stato::nessuna;
    else if (riga < rigaScelta)
        --rigaScelta;
}

void SceltaComune::rigaRiscritta(const TabComuni& tab)
{
    // Without this, the fields just saved would still count as changed by the user, since the
    // panel is compared with letto.
    letto = tab.riga(rigaScelta);
}

int SceltaComune::cerca(const TabComuni& tab) const
{
    // Prima si confrontano comune e sigla, che stanno vicini nel record, poi il resto.
    const QByteArray byte = letto.inByte();
    const auto cella = [&byte](Campo campo) {
        return QByteArrayView(byte).sliced(RecComune::posizione(campo),
                                           RecComune::larghezza(campo));
    };
    QList<int> stessoNome;
    QList<int> stessiByte;
    for (int i = 1; i <= tab.numComuni(); ++i) {
        if (tab.byteCella(i, Campo::comune) != cella(Campo::comune) ||
            tab.byteCella(i, Campo::sigla) != cella(Campo::sigla))
            continue;
        stessoNome << i;
        if (tab.riga(i) == letto)
            stessiByte << i;
    }
    // Identical records can occur more than once: the old row number is kept if it is among them,
    // otherwise the first is taken.
    if (!stessiByte.isEmpty())
        return stessiByte.contains(rigaScelta) ? rigaScelta : stessiByte.first();
    // The record was changed elsewhere. Two rows with the same name and sigla leave the choice
    // ambiguous, so the result is 0, as when there is none.
    return stessoNome.size() == 1 ? stessoNome.first() : 0;
}

SceltaComune::Ritrovata SceltaComune::ritrova(const TabComuni& tab,
                                              const RecComune::Testi& pannello)
{
    // Also covers a choice already lost, so the loss is reported only once.
    if (statoScelta != Stato::valida)
        return {};
    const int trovata = cerca(tab);
    if (trovata == 0) {
        statoScelta = Stato::persa;
        rigaScelta = 0;
        return {true, {}, {}};
    }
    const RecComune ora = tab.riga(trovata);
    // Must be computed before letto is replaced below, or the archive's changes would look like
    // the user's.
    const QList<Campo> dellUtente = campiDiversi(letto, pannello);
    Ritrovata ritrovata;
    // If only the CAP changed in the archive and the user touched only the prefisso, the CAP goes
    // to dallArchivio. Had the user changed the CAP too, it would go to tenuti, even with the same
    // new value.
    for (const Campo campo : campiDiversi(letto, ora))
        (dellUtente.contains(campo) ? ritrovata.tenuti : ritrovata.dallArchivio) << campo;
    rigaScelta = trovata;
    letto = ora;
    return ritrovata;
}

QList<Campo> SceltaComune::campiCambiati(const RecComune::Testi& pannello) const
{
    return statoScelta == Stato::valida ? campiDiversi(letto, pannello) : QList<Campo>();
}

const RecComune& SceltaComune::record() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const RecComune nessuno;
    return statoScelta == Stato::valida ? letto : nessuno;
}

RecComune SceltaComune::daScrivere(const TabComuni& tab, const RecComune::Testi& pannello) const
{
    // Starts from the row as it is now and not from letto, so a change made in the archive to a
    // field the user left alone is not undone. rigaScelta must be a row of the table.
    RecComune::Testi testi = testiDi(tab.riga(rigaScelta));
    for (const Campo campo : campiDiversi(letto, pannello))
        testi[static_cast<size_t>(campo)] = pannello[static_cast<size_t>(campo)];
    return RecComune::daTesti(testi);
}
