// Calcola o verifica un elenco come codicefiscale-elenco, con la tabella fornita e la validità
// dei suoi luoghi, in un processo a sé, e scrive su stdout "picco", la memoria residente più alta
// del processo in byte, "cpu", i secondi di processore di tutti i suoi thread, e "tempo", i secondi
// del lavoro: tempi lo lancia anche su due soli processori, e ne confronta la memoria fra un
// elenco corto e uno lungo.
//
//     processoelenco calcola|verifica ELENCO.csv RISULTATO.csv

#include "archivio/sistema.h"
#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "operazioni/elenco.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 4 || (argomenti[1] != u"calcola" && argomenti[1] != u"verifica"))
        return 2;
    const TabComuni tabComuni = tabellaFornita::tabComuni();
    RichiestaElenco richiesta;
    richiesta.lavoro = argomenti[1] == u"calcola" ? Lavoro::calcola : Lavoro::verifica;
    richiesta.ingresso = argomenti[2];
    richiesta.uscita = argomenti[3];
    richiesta.luoghiNoti = &tabellaFornita::luoghi();
    // Il processore di tutti i thread: così lo conta std::clock sui sistemi delle misure.
    const std::clock_t processore = std::clock();
    QElapsedTimer tempo;
    tempo.start();
    const RiepilogoElenco riepilogo = elaboraElenco(richiesta, tabComuni);
    const double secondi = double(tempo.nsecsElapsed()) / 1e9;
    const double cpu = double(std::clock() - processore) / CLOCKS_PER_SEC;
    if (!riepilogo.riuscito()) {
        std::fprintf(stderr, "%s\n", qPrintable(riepilogo.errore));
        return 1;
    }
    std::printf("picco %lld cpu %.6f tempo %.6f righe %lld\n",
                static_cast<long long>(sistema::memoriaResidenteMassima()), cpu, secondi,
                static_cast<long long>(riepilogo.righe));
    return 0;
}
