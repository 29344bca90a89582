// codicefiscale-elenco: calcola o verifica dalla riga di comando i codici fiscali di un elenco
// CSV, come il menu «File» del programma.

#include "archivio/caricamento.h"
#include "archivio/sistema.h"
#include "archivio/tabellafornita.h"
#include "operazioni/elenco.h"
#include "operazioni/importaarchivio.h"
#include "operazioni/messaggi.h"
#include "rete/indirizzoanpr.h"
#include "rete/scaricamento.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Turns the command line into one of three jobs, calculating or checking the tax codes of a CSV
// list or updating the archive of municipalities, and reports the outcome as text and an exit
// code. leggiComando fills a Comando without printing or ending the program; main then looks at
// the help request, the error and the job, in that order. For a list, caricaComuni fills the
// Archivio whose table elaboraElenco works with. For an update, aggiorna reads the archive, gets
// the bytes through fileAnpr and hands both to importaByte.
enum Uscita
{
    // Also returned when help is asked for, although no row is read then.
    tutteBuone = 0,
    conProblemi = 1,
    // Also covers a wrong command, a result file that already exists and an archive that cannot be
    // loaded; in those cases main returns before elaboraElenco runs.
    nonLetto = 2
};

// main prints this text as it stands, and the options in leggiComando carry empty descriptions, so
// an option added or renamed there must be changed here by hand.
const char* const aiuto =
    R"(Uso: codicefiscale-elenco calcola ELENCO.csv [-o RISULTATO.csv] [opzioni]
     codicefiscale-elenco verifica ELENCO.csv [-o RISULTATO.csv] [opzioni]
     codicefiscale-elenco aggiorna [-a CARTELLA] [--file FILE | --scarica [INDIRIZZO]] [--segna-cessati]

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

aggiorna importa nell'archivio dei comuni di CARTELLA (senza -a, della cartella corrente)
l'archivio dei comuni dell'ANPR, senza domande, come «Importa l'archivio ufficiale ANPR...» con
il primo pulsante, o con il secondo se c'è --segna-cessati; con lo stesso blocco e lo stesso
controllo delle modifiche della finestra, così più copie possono lavorare sulla stessa cartella.
Scrive il riepilogo e che cosa è cambiato.
  --file FILE             il file dell'archivio, già scaricato
  --scarica [INDIRIZZO]   lo scarica (così anche senza --file): da INDIRIZZO, https (http solo
                          da questo stesso computer), o da quello delle impostazioni del
                          programma, di norma quello dell'ANPR
  --segna-cessati         segna anche i record che il file dice cessati o cambiati
Codice di uscita: 0 se l'archivio è aggiornato o non c'era niente da fare, 1 se il file non si
importa (più vecchio dei dati in uso, non l'archivio dell'ANPR, luoghi che non entrano) o
l'archivio è occupato o cambiato da un'altra copia, 2 per un errore (il file non si legge o non si
scarica, l'archivio non si scrive, il comando non è scritto bene).
)";

// Only aiuto and errore can be relied on straight away: leggiComando returns early on help and on
// most errors, leaving the remaining fields at their defaults. The other fields count once aiuto
// is false and errore is empty.
struct Comando
{
    QString errore;
    bool aiuto = false;
    bool aggiorna = false;
    Lavoro lavoro = Lavoro::calcola;
    QString ingresso;
    // For calcola and verifica, an empty value is replaced by percorsoRisultato before main sees
    // it; for aggiorna it stays empty.
    QString uscita;
    QString archivio;
    bool sostituisci = false;
    QString fileAnpr;
    bool scarica = false;
    // Empty means the address from the settings, which fileAnpr asks indirizzoAnpr for.
    QString indirizzo;
    bool segnaCessati = false;
};

// L'argomento come è stato scritto per l'opzione sconosciuta nome ("-x", "--boh", "--boh=1").
QString scritta(const QStringList& argomenti, const QString& nome)
{
    // sliced(1) skips the program name, so the list must hold at least that. For "--boh=1" the
    // dashes go, "boh=1" starts with "boh=", and the whole argument is returned; the "=" in the
    // comparison keeps "--bohx" from matching "boh".
    for (const QString& a : argomenti.sliced(1)) {
        const QString senzaTrattini = QString(a).remove(QRegularExpression(QStringLiteral("^--?")));
        if (senzaTrattini == nome || senzaTrattini.startsWith(nome + u'='))
            return a;
    }
    // No argument matched, so the name gets a single dash to make the message readable.
    return u'-' + nome;
}

// Parses first, then splits in two: aggiorna has its own options and an optional address, while
// the list jobs need exactly a job and a file. Each problem ends up in errore as a sentence for
// the user.
Comando leggiComando(const QStringList& argomenti)
{
    Comando comando;
    QCommandLineParser lettore;
    // "-abc" è un'opzione sola, sconosciuta, e non -a -b -c.
    lettore.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption aiuto(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aiuto")});
    const QCommandLineOption risultato({QStringLiteral("o"), QStringLiteral("risultato")}, {},
                                       QStringLiteral("FILE"));
    const QCommandLineOption archivio({QStringLiteral("a"), QStringLiteral("archivio")}, {},
                                      QStringLiteral("CARTELLA"));
    const QCommandLineOption sostituisci(
        QStringList{QStringLiteral("s"), QStringLiteral("sostituisci")});
    const QCommandLineOption file(QStringLiteral("file"), {}, QStringLiteral("FILE"));
    // Declared without a value because the address is optional. In "aggiorna --scarica INDIRIZZO"
    // the address therefore arrives as the second positional argument, and is picked up from there
    // below.
    const QCommandLineOption scarica(QStringLiteral("scarica"));
    const QCommandLineOption segnaCessati(QStringLiteral("segna-cessati"));
    lettore.addOptions({aiuto, risultato, archivio, sostituisci, file, scarica, segnaCessati});
    // parse() returns false on an error, whereas process() would print its own message and end the
    // program; this way main chooses the text, the stream and the exit code.
    if (!lettore.parse(argomenti)) {
        // L'aiuto chiesto vale anche accanto a un errore.
        comando.aiuto = lettore.isSet(aiuto);
        // Unknown options are reported first. With "calcola elenco.csv -o" there are none, so the
        // last argument, "-o", is the one named as lacking its value.
        const QStringList sconosciute = lettore.unknownOptionNames();
        // L'altro errore possibile è un'opzione in fondo senza il suo valore.
        comando.errore =
            sconosciute.isEmpty()
                ? QStringLiteral("Manca il valore dell'opzione %1.").arg(argomenti.last())
                : QStringLiteral("Opzione sconosciuta: %1.")
                      .arg(scritta(argomenti, sconosciute.first()));
        return comando;
    }
    comando.aiuto = lettore.isSet(aiuto);
    // Returning before the positional arguments are checked lets "--help" work alone, without a
    // job or a list.
    if (comando.aiuto)
        return comando;
    comando.uscita = lettore.value(risultato);
    comando.archivio = lettore.value(archivio);
    comando.sostituisci = lettore.isSet(sostituisci);
    const QStringList posizionali = lettore.positionalArguments();

    if (!posizionali.isEmpty() && posizionali[0] == u"aggiorna") {
        comando.aggiorna = true;
        comando.fileAnpr = lettore.value(file);
        comando.scarica = !lettore.isSet(file);
        comando.segnaCessati = lettore.isSet(segnaCessati);
        // The chain keeps the first problem it meets. Two positional arguments are allowed with
        // --scarica and one without, so "aggiorna INDIRIZZO" is refused as having one too many;
        // when the last branch finds two, the second is sure to be the address for --scarica.
        if (lettore.isSet(file) && lettore.isSet(scarica))
            comando.errore = QStringLiteral("--file e --scarica non vanno insieme.");
        else if (lettore.isSet(risultato) || lettore.isSet(sostituisci))
            comando.errore = QStringLiteral("aggiorna non scrive un risultato: niente -o o -s.");
        else if (posizionali.size() > (lettore.isSet(scarica) ? 2 : 1))
            comando.errore = QStringLiteral("Argomento in più: %1.").arg(posizionali.last());
        else if (posizionali.size() == 2)
            comando.indirizzo = posizionali[1];
        return comando;
    }
    // Without this check a list job would silently ignore these options. If several are present,
    // the first in this order is named; each has a single name, so names().first() is the one the
    // user knows.
    for (const QCommandLineOption* solo : {&file, &scarica, &segnaCessati})
        if (lettore.isSet(*solo)) {
            comando.errore =
                QStringLiteral("L'opzione --%1 vale solo per aggiorna.").arg(solo->names().first());
            return comando;
        }
    if (posizionali.size() != 2) {
        comando.errore = QStringLiteral("Servono il lavoro (calcola o verifica) e l'elenco.");
        return comando;
    }
    // An unknown job sets errore but does not return, so the paths below are still filled in; main
    // stops on errore before using them.
    if (posizionali[0] == u"calcola")
        comando.lavoro = Lavoro::calcola;
    else if (posizionali[0] == u"verifica")
        comando.lavoro = Lavoro::verifica;
    else
        comando.errore =
            QStringLiteral("Lavoro sconosciuto: %1 (calcola o verifica).").arg(posizionali[0]);
    comando.ingresso = posizionali[1];
    // Settled here so that main's check for an existing file and the writing of the result use the
    // same path.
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
    // A folder the user named must hold an archive, or a mistyped path would quietly give results
    // from the supplied table. The current folder may lack one, and then the code goes on to that
    // table.
    if (!cartella.isEmpty() && !conLista)
        return QStringLiteral("La cartella %1 non contiene un archivio dei comuni (il file lista).")
            .arg(QDir::toNativeSeparators(cartella));
    if (conLista) {
        // leggiArchivio receives nothing but the archive, so the folder has to be set in it first.
        archivio.percorso = dove;
        if (const Esito esito = leggiArchivio(archivio); !esito)
            return esito.descrizione();
        // A validity file that cannot be read does not stop the job: the text goes into nota and
        // the empty return value still means success.
        nota = caricaValiditaImportata(archivio);
        return {};
    }
    // On this path neither percorso nor nota is touched.
    archivio.tabComuni = tabellaFornita::tabComuni();
    return {};
}

// I messaggi dell'importazione, sull'errore standard: senza nessuno che risponda, ogni conferma è
// un no.
class MessaggiConsole : public Messaggi
{
public:
    explicit MessaggiConsole(QTextStream& errori) : errori(errori) {}

    void avviso(const QString& testo, const QString& dettaglio = {}) override
    {
        errori << testo << "\n";
        if (!dettaglio.isEmpty())
            errori << dettaglio << "\n";
    }
    bool conferma(const QString&, const QString&, Predefinito) override { return false; }
    void informa(const QString& testo) override { errori << testo << "\n"; }
    bool erroreAvvio(const QString& testo, const QString& dettaglio) override
    {
        avviso(testo, dettaglio);
        return false;
    }

private:
    // Held by reference and not owned: the stream must outlive this object. In aggiorna it belongs
    // to main, which outlasts the call.
    QTextStream& errori;
};

// Il file dell'archivio dell'ANPR, dato o scaricato; false (e il perché su errori) se non c'è.
bool fileAnpr(const Comando& comando, QByteArray& byte, QString& fonte, Messaggi& messaggi)
{
    // A given file takes precedence and no address is looked at. fonte is set before reading, so
    // it names the source whatever the outcome.
    if (!comando.fileAnpr.isEmpty()) {
        fonte = QDir::toNativeSeparators(comando.fileAnpr);
        return leggiFileAnpr(comando.fileAnpr, byte, messaggi);
    }
    // fromUserInput accepts an address typed loosely, for example a host without a scheme, which
    // becomes an http one. That is why the check below is made on the finished URL and not on the
    // typed text.
    const QUrl indirizzo = comando.indirizzo.isEmpty() ? indirizzoAnpr::impostato()
                                                       : QUrl::fromUserInput(comando.indirizzo);
    fonte = indirizzo.toDisplayString();
    if (const QString rifiuto = indirizzoAnpr::rifiuto(indirizzo); !rifiuto.isEmpty()) {
        // Both values go in through a single arg() call: an address may contain something like
        // "%2F", and with two chained calls its "%2" would be taken for the second placeholder.
        messaggi.avviso(QStringLiteral("Non si scarica l'archivio dell'ANPR da questo indirizzo."),
                        QStringLiteral("%1: %2").arg(fonte, rifiuto));
        return false;
    }
    Scaricamento scaricamento(indirizzo,
                              {massimoFileAnpr, indirizzoAnpr::attesaImpostata() * 1000});
    // Makes the asynchronous download look like a plain call: exec() blocks here until finito
    // arrives. The connection must precede avvia(), and finito must be emitted once the loop is
    // running, since a quit() made before exec() has no effect.
    QEventLoop attesa;
    QObject::connect(&scaricamento, &Scaricamento::finito, &attesa, &QEventLoop::quit);
    scaricamento.avvia();
    attesa.exec();
    // The end of the wait says nothing about success, so it is asked for here; byte is filled only
    // after this check.
    if (!scaricamento.riuscito()) {
        messaggi.avviso(QStringLiteral("Lo scaricamento dell'archivio dell'ANPR non è riuscito: "
                                       "l'archivio dei comuni non è stato aggiornato."),
                        QStringLiteral("%1: %2").arg(fonte, scaricamento.errore()));
        return false;
    }
    byte = scaricamento.byte();
    return true;
}

// aggiorna: l'importazione senza domande, con la scelta delle opzioni. Un file più vecchio dei
// dati in uso non si importa: nessuno guarda il riepilogo per decidere.
int aggiorna(const Comando& comando, QTextStream& uscita, QTextStream& errori)
{
    // The same numbers as Uscita with other meanings: 1 here says that the import was refused, not
    // that some rows have problems.
    enum
    {
        fatto = 0,
        rifiutato = 1,
        errore = 2
    };
    const QString dove = comando.archivio.isEmpty() ? QDir::currentPath() : comando.archivio;
    // Unlike caricaComuni, the current folder gets no fallback to the supplied table: the import
    // needs an archive on disk to update.
    if (!QFileInfo::exists(QDir(dove).filePath(nomiFile::lista))) {
        errori << QStringLiteral("La cartella %1 non contiene un archivio dei comuni (il file "
                                 "lista).\n")
                      .arg(QDir::toNativeSeparators(dove));
        return errore;
    }
    Archivio archivio(dove);
    if (const Esito esito = leggiArchivio(archivio); !esito) {
        errori << esito.descrizione() << "\n";
        return errore;
    }
    // Only a warning: the import goes ahead.
    if (const QString nota = caricaValiditaImportata(archivio); !nota.isEmpty())
        errori << nota << "\n";

    MessaggiConsole messaggi(errori);
    QByteArray byte;
    QString fonte;
    // fileAnpr has been given messaggi for the explanation, so just the exit code is left to
    // return.
    if (!fileAnpr(comando, byte, fonte, messaggi))
        return errore;
    // La sola scelta Annulla: il file più vecchio.
    const auto chiedi = [&](const Importazione& importazione) {
        // archivio is captured by reference, so the summary compares against the table as it is
        // when importaByte calls back, not as it was when the lambda was made.
        const RiepilogoImportazione riepilogo =
            riepilogoImportazione(importazione, archivio.tabComuni);
        uscita << riepilogo.testo << "\n";
        for (const QString& riga : riepilogo.righe)
            uscita << riga << "\n";
        // Tested after the printing, so the summary of an older file is shown even though it will
        // not be imported.
        if (importazione.piuVecchio())
            return SceltaImportazione::annulla;
        return comando.segnaCessati ? SceltaImportazione::aggiungiESegna
                                    : SceltaImportazione::aggiungi;
    };
    const EsitoImportazione esito = importaByte(archivio, byte, fonte, messaggi, {chiedi});
    switch (esito.fine) {
    case EsitoImportazione::Fine::scritta:
        uscita << QStringLiteral("L'archivio dei comuni è stato aggiornato: luoghi aggiunti %1, "
                                 "record segnati con il nome di oggi %2.\n")
                      .arg(esito.aggiunti)
                      .arg(esito.segnati);
        return fatto;
    case EsitoImportazione::Fine::niente:
        uscita << QStringLiteral("L'archivio dei comuni è già aggiornato: non c'è niente da "
                                 "cambiare.\n");
        return fatto;
    // The message can name the cause because chiedi answers annulla in one case, the older file.
    // Another reason to cancel there would need its own text here.
    case EsitoImportazione::Fine::annullata:
        errori << QStringLiteral("Il file è più vecchio dei dati in uso: senza qualcuno che "
                                 "guardi il riepilogo non si importa, e l'archivio dei comuni "
                                 "non è stato aggiornato.\n");
        return rifiutato;
    // Adds no line of its own, like the errore case below; the two differ in the exit code, 1 here
    // and 2 there.
    case EsitoImportazione::Fine::rifiutata:
        return rifiutato;
    case EsitoImportazione::Fine::errore:
        break;
    }
    return errore;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must exist before QCoreApplication::arguments() is called and before fileAnpr runs its event
    // loop.
    QCoreApplication applicazione(argc, argv);
    sistema::consoleInUtf8();
    sistema::scritturaOltreIlLimiteComeErrore();
    QTextStream uscita(stdout);
    QTextStream errori(stderr);

    const Comando comando = leggiComando(QCoreApplication::arguments());
    // Comes before the test on errore because leggiComando can set both: "--help --boh" prints the
    // help and returns 0.
    if (comando.aiuto) {
        uscita << QString::fromUtf8(aiuto);
        return tutteBuone;
    }
    if (!comando.errore.isEmpty()) {
        errori << comando.errore << "\n"
               << "Per l'aiuto: codicefiscale-elenco --help\n";
        return nonLetto;
    }
    // Must come before the check on the result file, since aggiorna has no result path.
    if (comando.aggiorna)
        return aggiorna(comando, uscita, errori);
    // Checked before the archive is loaded and the list processed, so that no work is done for a
    // result that could not be written.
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
    // A pointer to something this code does not own: it has to stay valid, and archivio with it,
    // until elaboraElenco returns.
    richiesta.luoghiNoti = &tabellaFornita::luoghiInUso(archivio);
    const RiepilogoElenco riepilogo = elaboraElenco(richiesta, archivio.tabComuni);
    // A failure of the whole list gives 2; problems in single rows leave riuscito() true and lead
    // to 1 at the end.
    if (!riepilogo.riuscito()) {
        errori << riepilogo.errore << "\n";
        return nonLetto;
    }
    uscita << testoRiepilogo(comando.lavoro, riepilogo) << "\n";
    // Name and note are inserted by one arg() call, so a "%3" inside a name from the list stays as
    // text instead of being replaced by the note.
    for (const RigaConProblema& problema : riepilogo.problemi)
        uscita << QStringLiteral("riga %1, %2: %3\n")
                      .arg(problema.riga)
                      .arg(problema.persona, problema.nota);
    uscita << QStringLiteral("Risultato: %1\n").arg(QDir::toNativeSeparators(comando.uscita));
    return riepilogo.conProblema > 0 ? conProblemi : tutteBuone;
}
