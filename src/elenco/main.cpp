// codicefiscale-elenco: calcola o verifica dalla riga di comando i codici fiscali di un elenco
// CSV, come il menu «File» del programma.

#include "archivio/caricamento.h"
#include "archivio/sistema.h"
#include "archivio/tabellafornita.h"
#include "operazioni/elenco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

enum Uscita
{
    tutteBuone = 0,
    conProblemi = 1,
    nonLetto = 2
};

const char* const aiuto =
    R"(Uso: codicefiscale-elenco calcola ELENCO.csv [-o RISULTATO.csv] [opzioni]
     codicefiscale-elenco verifica ELENCO.csv [-o RISULTATO.csv] [opzioni]

Calcola i codici fiscali delle persone di un elenco CSV (calcola), o controlla quelli che
l'elenco già contiene (verifica), con le stesse regole della finestra del programma.

L'elenco è un file CSV come lo scrive Excel: separatore ";" o ",", testo in UTF-8 o in
Windows-1252, una prima riga con i nomi delle colonne, in italiano o in inglese e in qualunque
ordine: cognome, nome, sesso, data di nascita (gg/mm/aaaa, g/m/aa o aaaa-mm-gg) oppure giorno,
mese e anno, comune o luogo di nascita, provincia o sigla, codice fiscale.

Il risultato è lo stesso elenco con tre colonne in fondo, "codice fiscale calcolato", "esito" e
"nota", nello stesso separatore e nella stessa codifica, scritto accanto all'elenco come
NOME-risultato.csv. Un problema di una riga è una nota su quella riga; il lavoro non si ferma.

Opzioni:
  -o, --risultato FILE    scrive il risultato in FILE
  -s, --sostituisci       sostituisce il risultato se esiste già (senza, il programma si ferma)
  -a, --archivio CARTELLA usa l'archivio dei comuni (lista e impost) di CARTELLA, con i periodi
                          di validità della sua ultima importazione dall'ANPR (validita), se ci
                          sono; senza, quello della cartella corrente se c'è, altrimenti la
                          tabella dei comuni e degli stati fornita con il programma
  -h, --help              mostra questo aiuto

Codice di uscita: 0 se ogni riga è a posto, 1 se qualche riga ha un problema, 2 se l'elenco non
si è potuto leggere o il risultato scrivere (o se il comando non è scritto bene).
)";

struct Comando
{
    QString errore;
    bool aiuto = false;
    Lavoro lavoro = Lavoro::calcola;
    QString ingresso;
    QString uscita;
    QString archivio;
    bool sostituisci = false;
};

Comando leggiComando(const QStringList& argomenti)
{
    Comando comando;
    QStringList posizionali;
    for (qsizetype i = 1; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        const auto valore = [&](QString& destinazione) {
            if (i + 1 >= argomenti.size())
                comando.errore = QStringLiteral("Manca il valore dell'opzione %1.").arg(a);
            else
                destinazione = argomenti[++i];
        };
        if (a == u"-h" || a == u"--help" || a == u"--aiuto")
            comando.aiuto = true;
        else if (a == u"-o" || a == u"--risultato")
            valore(comando.uscita);
        else if (a == u"-a" || a == u"--archivio")
            valore(comando.archivio);
        else if (a == u"-s" || a == u"--sostituisci")
            comando.sostituisci = true;
        else if (a.startsWith(u'-') && a.size() > 1)
            comando.errore = QStringLiteral("Opzione sconosciuta: %1.").arg(a);
        else
            posizionali << a;
    }
    if (comando.aiuto || !comando.errore.isEmpty())
        return comando;
    if (posizionali.size() != 2) {
        comando.errore = QStringLiteral("Servono il lavoro (calcola o verifica) e l'elenco.");
        return comando;
    }
    if (posizionali[0] == u"calcola")
        comando.lavoro = Lavoro::calcola;
    else if (posizionali[0] == u"verifica")
        comando.lavoro = Lavoro::verifica;
    else
        comando.errore =
            QStringLiteral("Lavoro sconosciuto: %1 (calcola o verifica).").arg(posizionali[0]);
    comando.ingresso = posizionali[1];
    if (comando.uscita.isEmpty())
        comando.uscita = percorsoRisultato(comando.ingresso);
    return comando;
}

// L'archivio della cartella indicata, che deve averne uno; senza, quello della cartella corrente
// se ha una lista, altrimenti la tabella fornita. Con l'archivio della cartella valgono i periodi
// della sua ultima importazione, se ci sono: nota riceve il testo che dice di un file validita
// che non si legge.
QString caricaComuni(const QString& cartella, Archivio& archivio, QString& nota)
{
    const QString dove = cartella.isEmpty() ? QDir::currentPath() : cartella;
    const bool conLista = QFileInfo::exists(QDir(dove).filePath(nomiFile::lista));
    if (!cartella.isEmpty() && !conLista)
        return QStringLiteral("La cartella %1 non contiene un archivio dei comuni (il file lista).")
            .arg(QDir::toNativeSeparators(cartella));
    if (conLista) {
        archivio.percorso = dove;
        if (const Esito esito = leggiArchivio(archivio); !esito)
            return esito.descrizione();
        nota = caricaValiditaImportata(archivio);
        return {};
    }
    archivio.tabComuni = tabellaFornita::tabComuni();
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication applicazione(argc, argv);
    sistema::consoleInUtf8();
    sistema::scritturaOltreIlLimiteComeErrore();
    QTextStream uscita(stdout);
    QTextStream errori(stderr);

    const Comando comando = leggiComando(QCoreApplication::arguments());
    if (comando.aiuto) {
        uscita << QString::fromUtf8(aiuto);
        return tutteBuone;
    }
    if (!comando.errore.isEmpty()) {
        errori << comando.errore << "\n"
               << "Per l'aiuto: codicefiscale-elenco --help\n";
        return nonLetto;
    }
    if (!comando.sostituisci && risultatoEsiste(comando.uscita)) {
        errori << QStringLiteral("Il file %1 esiste già: per sostituirlo usare --sostituisci, "
                                 "oppure indicare un altro file con -o.\n")
                      .arg(QDir::toNativeSeparators(comando.uscita));
        return nonLetto;
    }

    Archivio archivio;
    QString nota;
    if (const QString errore = caricaComuni(comando.archivio, archivio, nota); !errore.isEmpty()) {
        errori << errore << "\n";
        return nonLetto;
    }
    if (!nota.isEmpty())
        errori << nota << "\n";
    RichiestaElenco richiesta;
    richiesta.lavoro = comando.lavoro;
    richiesta.ingresso = comando.ingresso;
    richiesta.uscita = comando.uscita;
    richiesta.luoghiNoti = &tabellaFornita::luoghiInUso(archivio);
    const RiepilogoElenco riepilogo = elaboraElenco(richiesta, archivio.tabComuni);
    if (!riepilogo.riuscito()) {
        errori << riepilogo.errore << "\n";
        return nonLetto;
    }
    uscita << testoRiepilogo(comando.lavoro, riepilogo) << "\n";
    for (const RigaConProblema& problema : riepilogo.problemi)
        uscita << QStringLiteral("riga %1, %2: %3\n")
                      .arg(problema.riga)
                      .arg(problema.persona, problema.nota);
    uscita << QStringLiteral("Risultato: %1\n").arg(QDir::toNativeSeparators(comando.uscita));
    return riepilogo.conProblema > 0 ? conProblemi : tutteBuone;
}
