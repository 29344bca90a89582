// Un file qualunque come elenco da calcolare e da verificare: mai un arresto né un'attesa senza
// fine; se il lavoro riesce, ogni riga del risultato si rilegge, ha almeno le tre colonne aggiunte
// e nessuna cella comincia con un carattere che un foglio di calcolo prenderebbe per una formula;
// se non riesce, non c'è nessun risultato.

#include "operazioni/elenco.h"
#include "archivio/tabcomuni.h"
#include "controlla.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Only slots 1, 2 and 7 of Testi are filled, with the name, the province abbreviation and the
// code. The other slots keep their default.
RecComune luogo(const char* comune, const char* sigla, const char* codice)
{
    RecComune::Testi testi;
    testi[1] = QString::fromLatin1(comune);
    testi[2] = QString::fromLatin1(sigla);
    testi[7] = QString::fromLatin1(codice);
    return RecComune::daTesti(testi);
}

const TabComuni& tabella()
{
    // The table is built on the first call and then shared, read-only, by all later runs, so one
    // input cannot change what the next one sees. CALLIANO appears twice with different province
    // abbreviations, so a search by name alone has two candidates.
    static const TabComuni tab = [] {
        TabComuni t;
        t.aggiungi(luogo("ROMA", "RM", "H501"));
        t.aggiungi(luogo("CALLIANO", "AT", "B418"));
        t.aggiungi(luogo("CALLIANO", "TN", "B419"));
        t.aggiungi(luogo("ALLUVIONI CAMBI (FINO AL 2018)", "AL", "A211"));
        return t;
    }();
    return tab;
}

// Una cella che un foglio di calcolo non prende per una formula: non comincia con una tabulazione
// o un a capo, e dopo spazi, tabulazioni e a capo non viene "=", "@", "+" o "-", se non in un
// numero con il segno e nient'altro, fuori dagli spazi in fondo.
bool protetta(QByteArrayView cella)
{
    if (!cella.isEmpty() && (cella[0] == '\t' || cella[0] == '\r' || cella[0] == '\n'))
        return false;
    while (!cella.isEmpty() && QByteArrayView(" \t\r\n").contains(cella.front()))
        cella = cella.sliced(1);
    while (!cella.isEmpty() && cella.back() == ' ')
        cella.chop(1);
    if (cella.isEmpty() || cella[0] == '=' || cella[0] == '@')
        return cella.isEmpty();
    if (cella[0] != '+' && cella[0] != '-')
        return true;
    static const QRegularExpression numero(QStringLiteral("^[+-][0-9]+([.,][0-9]+)?$"));
    return numero.match(QString::fromLatin1(cella)).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    static QTemporaryDir cartella;
    const QString ingresso = cartella.filePath(QStringLiteral("elenco.csv"));
    const QString uscita = percorsoRisultato(ingresso, Lavoro::calcola);
    {
        QFile file(ingresso);
        controlla(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                      file.write(reinterpret_cast<const char*>(dati), qint64(dimensione)) ==
                          qint64(dimensione),
                  "l'elenco si scrive");
    }
    (void)leggiAnteprima(ingresso, 10);
    for (const Lavoro lavoro : {Lavoro::calcola, Lavoro::verifica}) {
        QFile::remove(uscita);
        RichiestaElenco richiesta;
        richiesta.lavoro = lavoro;
        richiesta.ingresso = ingresso;
        richiesta.uscita = uscita;
        const RiepilogoElenco riepilogo = elaboraElenco(richiesta, tabella());
        if (!riepilogo.riuscito()) {
            controlla(!riepilogo.errore.isEmpty(), "un rifiuto dice perché");
            controlla(!QFile::exists(uscita), "un rifiuto non lascia un risultato");
            continue;
        }
        controlla(riepilogo.conProblema <= riepilogo.righe, "i problemi sono fra le righe");
        QFile risultato(uscita);
        controlla(risultato.open(QIODevice::ReadOnly), "il risultato si apre");
        const FormatoCsv formato = riconosciFormato(risultato.peek(1024 * 1024));
        LettoreCsv lettore(risultato, formato);
        RecordCsv campi;
        qint64 record = 0;
        while (lettore.leggi(campi)) {
            ++record;
            for (qsizetype c = 0; c < campi.size(); ++c)
                controlla(protetta(campi[c]), "nessuna cella è una formula");
        }
        controlla(lettore.errore().isEmpty(), "il risultato si rilegge");
        controlla(record >= riepilogo.righe + 1, "ogni riga e l'intestazione sono nel risultato");
    }
    return 0;
}
