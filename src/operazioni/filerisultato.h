#pragma once

#include <QFile>
#include <QString>

// Il file del risultato di un elenco. Si scrive sotto un nome accanto a quello del risultato, lo
// stesso con ".parziale" in fondo, e prende il posto del risultato in un solo passo, con
// conferma(), solo quando è tutto sul disco. Il nome del risultato non si apre mai: un
// collegamento al suo posto è sostituito come nome, e il file a cui porta resta com'era. Un
// ".parziale" che c'è già è quello di un lavoro interrotto (il processo terminato prima della
// fine): si toglie, il nome e mai il file a cui porta, e se ne crea uno nuovo in modo esclusivo.
// Ogni errore porta la spiegazione del sistema; un file non confermato si toglie.
class FileRisultato
{
public:
    explicit FileRisultato(QString uscita);
    ~FileRisultato();
    FileRisultato(const FileRisultato&) = delete;
    FileRisultato& operator=(const FileRisultato&) = delete;

    // Il nome sotto cui si scrive finché il risultato non è confermato.
    static QString parziale(const QString& uscita);

    // Crea il file parziale; l'errore, o una stringa vuota.
    QString apri();
    // Scrive in fondo al file parziale; false con un errore, che motivo() spiega. Una scrittura a
    // metà (il disco si è riempito) si ripete per il resto, e la seguente dà la spiegazione del
    // sistema.
    bool scrivi(QByteArrayView byte);
    QString motivo() const { return scritto.errorString(); }
    // Porta sul disco il file parziale e lo mette al posto del risultato; l'errore, o una stringa
    // vuota. Dopo un errore il file parziale non c'è più.
    QString conferma();
    // Chiude e toglie il file parziale: del lavoro non resta niente (un file che non si lascia
    // togliere lo toglie il lavoro seguente sullo stesso risultato).
    void annulla();

private:
    QString errore(const QString& motivo) const;

    QString uscita;
    QString nomeParziale;
    QFile scritto;
    bool creato = false;
};
