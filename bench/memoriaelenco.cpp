// Calcola i codici di un elenco come codicefiscale-elenco, con la tabella fornita e la validità
// dei suoi luoghi, e scrive su stdout "picco" e la memoria residente più alta del processo in
// byte: tempi la confronta fra un elenco corto e uno lungo.
//
//     memoriaelenco ELENCO.csv RISULTATO.csv

#include "archivio/tabcomuni.h"
#include "archivio/tabellafornita.h"
#include "memoria.h"
#include "operazioni/elenco.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() != 3)
        return 2;
    const TabComuni tabComuni = tabellaFornita::tabComuni();
    RichiestaElenco richiesta;
    richiesta.ingresso = argomenti[1];
    richiesta.uscita = argomenti[2];
    richiesta.luoghiNoti = &tabellaFornita::luoghi();
    const RiepilogoElenco riepilogo = elaboraElenco(richiesta, tabComuni);
    if (!riepilogo.riuscito()) {
        std::fprintf(stderr, "%s\n", qPrintable(riepilogo.errore));
        return 1;
    }
    std::printf("picco %lld\n", static_cast<long long>(memoria::residenteMassima()));
    return 0;
}
