// Esegue una modifica dell'archivio della cartella indicata e termina il processo di colpo, senza
// chiudere niente, all'inizio del passo numero n (da 1); scrive su stdout i passi che incontra e,
// se la modifica non riesce, su stderr il suo errore; l'ultima riga, "millisecondi N", dice quanto
// è durata la modifica, senza l'avvio del processo.
//
//     interrompi cartella aggiungi|sostituisci|elimina|aggiorna|importa [n]

#include "archivio/caricamento.h"
#include "archivio/modifiche.h"
#include "archivio/sistema.h"
#include "guasti.h"
#include "perposizione.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    sistema::scritturaOltreIlLimiteComeErrore(); // come il programma all'avvio
    const QStringList argomenti = applicazione.arguments();
    if (argomenti.size() < 3)
        return 2;
    const QString operazione = argomenti[2];
    const int interrompiA = argomenti.value(3).toInt();

    Archivio archivio{argomenti[1], {}};
    if (!caricaArchivio(archivio, [](const Esito&) { return false; }))
        return 2;

    FabbricaOsservata fabbrica;
    int passi = 0;
    fabbrica.osservatore = [&](const QString& passo) {
        std::printf("%s\n", qPrintable(passo));
        std::fflush(stdout);
        if (++passi == interrompiA)
            std::_Exit(42);
        return true;
    };
    archivio.fabbrica = &fabbrica;

    const RecComune nuovo =
        RecComune::daTesti({"099999", "NUOVO", "NV", "NUOVA", "NUOVA", "", "", "Z999", "1"});
    const RecComune secondo = RecComune::daTesti(
        {"", "SECONDO (FINO AL 1950)", "NV", "NUOVA", "NUOVA", "", "", "Z998", ""});
    QElapsedTimer tempo;
    tempo.start();
    EsitoModifica esito;
    if (operazione == u"aggiungi")
        esito = aggiungiRecord(archivio, nuovo);
    else if (operazione == u"sostituisci")
        esito = sostituisciRecord(archivio, 2, nuovo);
    else if (operazione == u"elimina")
        esito = eliminaRecord(archivio, 2);
    else if (operazione == u"aggiorna")
        esito = aggiungiInFondo(archivio, {nuovo, secondo});
    else if (operazione == u"importa")
        esito = scriviImportazione(archivio, {{2, secondo}}, {nuovo},
                                   ValiditaImportata{QDate(2025, 6, 1),
                                                     {{QStringLiteral("Z999"),
                                                       {QStringLiteral("NUOVO"),
                                                        QStringLiteral("NV"),
                                                        QStringLiteral("099999"),
                                                        {{{QDate(2020, 1, 1), QDate()}}}}}}});
    else
        return 2;
    std::printf("millisecondi %lld\n", static_cast<long long>(tempo.elapsed()));
    if (esito.stato != EsitoModifica::Stato::fatta)
        std::fprintf(stderr, "%s\n", qPrintable(esito.errore.descrizione()));
    return esito.stato == EsitoModifica::Stato::fatta ? 0 : 3;
}
