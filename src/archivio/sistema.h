#pragma once

#include <QIODevice>
#include <QString>

class QFile;
class QFileDevice;

// Le sole chiamate che Qt e la libreria standard non offrono, divise per sistema operativo. Ogni
// funzione restituisce la spiegazione dell'errore data dal sistema, o una stringa vuota.
namespace sistema {

// Apre nel QFile il file del percorso senza mai restare in attesa: un percorso che non è un file
// regolare (una FIFO, un dispositivo, una cartella) non si apre e dà "non è un file regolare". Con
// QIODevice::NewOnly il file si crea in modo esclusivo, e un collegamento con quel nome fa
// fallire la creazione invece di essere seguito.
QString apri(QFile& file, const QString& percorso, QIODevice::OpenMode modo);

// Che cosa c'è al percorso se non è un file regolare, con che cosa farne ("è una cartella:
// toglierla", "è una FIFO: toglierla", "è un collegamento simbolico: toglierlo"); vuoto per un
// file regolare o un nome libero. Il nome non si apre e un collegamento non si segue.
QString nonRegolare(const QString& percorso);

// Porta sul disco i dati già scritti nel file aperto.
QString sincronizzaSuDisco(QFileDevice& file);

// Mette il file origine al posto di destinazione in un solo passo (su Windows con una
// sostituzione a scrittura diretta, che porta sul disco anche il cambio di nome).
QString sostituisci(const QString& origine, const QString& destinazione);

// Porta sul disco i cambi di nome fatti nella cartella (su POSIX; su Windows li ha già portati
// sostituisci).
QString sincronizzaCartella(const QString& cartella);

// Il blocco di un file preso con il sistema operativo (flock su POSIX, un'apertura esclusiva su
// Windows): lo tiene un solo oggetto alla volta, in qualunque processo, e finisce con l'oggetto o
// con il processo, così un programma caduto non lascia mai un blocco. Nel file non si scrive
// niente.
class BloccoFile
{
public:
    enum class Presa
    {
        presa,
        occupata,    // lo tiene un altro
        nonRegolare, // il nome non è di un file regolare
        errore
    };

    BloccoFile() = default;
    ~BloccoFile() { lascia(); }
    BloccoFile(const BloccoFile&) = delete;
    BloccoFile& operator=(const BloccoFile&) = delete;

    // Prova una volta, senza attendere, a prendere il blocco sul file del percorso, creandolo vuoto
    // se manca. Un nome che non è un file regolare non si apre mai (nonRegolare), e motivo dice che
    // cos'è ("è una cartella: toglierla"); per errore motivo riceve la spiegazione del sistema.
    Presa prendi(const QString& percorso, QString& motivo);
    // Toglie il file e lascia il blocco. Un file che non si lascia togliere resta, ma non blocca
    // nessuno: conta soltanto il blocco del sistema.
    void lascia();

private:
    QString percorsoBloccato;
    qintptr maniglia = -1;
};

// Chi è un file sul disco: due nomi con lo stesso volume e lo stesso indice sono lo stesso file, e
// nomi dice quanti nomi (collegamenti fisici) ha. trovato è falso se il file non si legge.
struct IdentitaFile
{
    bool trovato = false;
    quint64 volume = 0;
    quint64 indice = 0;
    quint64 nomi = 0;

    bool stessoFile(const IdentitaFile& altro) const
    {
        return trovato && altro.trovato && volume == altro.volume && indice == altro.indice;
    }
};
IdentitaFile identita(const QString& percorso);

// Fa sì che una scrittura oltre il limite di lunghezza dei file del processo (ulimit -f) fallisca
// con il suo errore invece di terminare il processo con SIGXFSZ; su Windows non c'è il segnale.
// Ogni programma la chiama all'avvio: una scrittura dell'archivio interrotta dal segnale lascerebbe
// i file a metà, senza rimettere i byte di prima, e quella del risultato di un elenco il file
// parziale.
void scritturaOltreIlLimiteComeErrore();

// Fa leggere alla console di Windows come UTF-8 il testo che il programma vi scrive (QTextStream
// scrive in UTF-8), così le lettere accentate non escono storpiate; altrove non serve.
void consoleInUtf8();

} // namespace sistema
