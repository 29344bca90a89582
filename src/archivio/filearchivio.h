#pragma once

#include "archivio/esito.h"
#include "archivio/sistema.h"

#include <QFile>

#include <memory>

// I file dell'archivio, nella cartella di lavoro, senza estensione.
namespace nomiFile {
inline const QString lista = QStringLiteral("lista");
inline const QString impost = QStringLiteral("impost");
inline const QString canc = QStringLiteral("canc");
// Esiste mentre una copia del programma scrive l'archivio.
inline const QString blocco = QStringLiteral("lista.lock");
} // namespace nomiFile

QString percorsoFile(const QString& percorso, const QString& nome);

// Un file dell'archivio, aperto, usato e chiuso dentro una sola operazione, senza buffer: quando
// un'azione restituisce il suo esito i byte sono già al sistema, o c'è l'errore. Ogni errore
// dice l'azione, il file e la spiegazione del sistema. Le azioni sono virtuali perché i test
// possano farle fallire (vedi FabbricaFile).
class FileArchivio
{
public:
    enum class Modo
    {
        lettura,   // in sola lettura; se il file manca si crea vuoto
        esistente, // in sola lettura; il file deve esserci
        scrittura, // in lettura e scrittura; il file deve esserci
        nuovo      // si toglie il nome, qualunque cosa sia, e si crea un file nuovo in esclusiva
    };

    FileArchivio(const QString& percorso, const QString& nome);
    virtual ~FileArchivio();
    FileArchivio(const FileArchivio&) = delete;
    FileArchivio& operator=(const FileArchivio&) = delete;

    const QString& nome() const { return nomeFile; }
    const QString& percorso() const { return percorsoCompleto; }
    QString nomeNativo() const;
    qint64 dimensione() const { return file.size(); }

    // Un percorso che non è un file regolare (una cartella, una FIFO, un dispositivo) non si apre
    // mai, così nessuna apertura resta in attesa.
    virtual Esito apri(Modo modo);
    // Legge esattamente quanti byte da posizione; meno byte sono un errore.
    virtual Esito leggi(qint64 posizione, qint64 quanti, QByteArray& byte);
    // Legge da posizione fino alla fine del file, al più massimo byte.
    virtual Esito leggiFinoAllaFine(qint64 posizione, qint64 massimo, QByteArray& byte);
    virtual Esito scrivi(qint64 posizione, QByteArrayView byte);
    virtual Esito accorcia(qint64 dimensione);
    // Porta sul disco quanto scritto finora.
    virtual Esito sincronizza();
    virtual Esito chiudi();
    // Mette questo file, già chiuso, al posto di destinazione (un altro file della stessa
    // cartella) in un solo passo.
    virtual Esito sostituisci(const QString& destinazione);
    // Porta sul disco i cambi di nome della cartella del file.
    virtual Esito sincronizzaCartella();
    // Toglie il file, se c'è.
    virtual Esito rimuovi();
    // Prova una volta, senza attendere, a prendere il blocco del sistema su questo file (vedi
    // sistema::BloccoFile), creandolo se manca; occupato dice che lo tiene un altro. Il blocco dura
    // quanto l'oggetto, poi il file si toglie.
    virtual Esito blocca(bool& occupato);

    // Il file aperto riceve byte dall'inizio, va sul disco e si chiude: il primo passo che
    // fallisce ferma gli altri.
    Esito scriviTuttoEChiudi(QByteArrayView byte);

private:
    Esito errore(const QString& operazione, const QString& motivo) const;
    Esito leggiDa(qint64 posizione, qint64 massimo, QByteArray& byte);

    QString nomeFile;
    QString percorsoCompleto;
    QFile file;
    sistema::BloccoFile blocco;
};

// Crea i file su cui lavorano il caricamento e le modifiche dell'archivio. I test la
// sostituiscono con una i cui file falliscono o interrompono il processo a un passo scelto.
class FabbricaFile
{
public:
    virtual ~FabbricaFile() = default;
    virtual std::unique_ptr<FileArchivio> file(const QString& percorso, const QString& nome) const;

    // I file veri, senza altro.
    static const FabbricaFile& normale();
};
