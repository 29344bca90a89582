#pragma once

#include "archivio/archivio.h"
#include "archivio/esito.h"
#include "archivio/validitaimportata.h"
#include "archivio/valoreoerrore.h"

#include <functional>
#include <optional>

// Quanti record di lista sono in uso, dal contenuto di impost e dalla lunghezza di lista: il
// numero di impost, al più i record interi che lista contiene. Un impost che dice zero (vuoto, di
// tipo 0 o con il numero 0) accanto a una lista con dei record è un numero perso, non un archivio
// vuoto: valgono i record di lista (al più la capacità della tabella), e perso lo dice. L'errore
// dice perché impost non è valido.
struct NumeroInUso
{
    qint16 numero = 0;
    bool perso = false;
};
ValoreOErrore<NumeroInUso> numeroInUso(QByteArrayView impost, qint64 dimensioneLista);

// Riceve il passo fallito, che l'utente deve poter leggere; restituisce true per ripeterlo, false
// per rinunciare.
using GestoreErrore = std::function<bool(const Esito&)>;

// Legge da impost il numero dei comuni e da lista i loro record, ciascun file aperto, letto per
// intero in una volta e chiuso. Ogni azione che fallisce (aprire, leggere, chiudere) va al
// gestore e, se questo lo chiede, si ripete il lavoro su quel file con un file nuovo; un file già
// letto non si rilegge. Se impost manca o dice zero accanto a una lista con dei record, il numero
// si ricava da lista e si scrive in impost. Il valore è il testo da mostrare una volta nella riga
// di stato, vuoto se non c'è niente da dire; l'errore è il passo a cui il gestore ha rinunciato.
ValoreOErrore<QString, Esito> caricaArchivio(Archivio& archivio, const GestoreErrore& gestore);

// Legge l'archivio della cartella di archivio.percorso in tabComuni e impronta, senza mai crearne
// né scriverne i file, per chi lo consulta soltanto: un impost vuoto o mancante accanto a una
// lista con dei record vale quei record, come nel caricamento, ma non si scrive.
Esito leggiArchivio(Archivio& archivio);

// Un file di periodi (validita o validita.nuovo) letto senza crearlo: il passo che non è riuscito,
// o quello che il file contiene, cioè i periodi con l'impronta dell'archivio a cui appartiene o,
// se è danneggiato, perché, con il nome del file.
using ContenutoValidita = ValoreOErrore<ValiditaLetta>;
using FileValidita = ValoreOErrore<ContenutoValidita, Esito>;
FileValidita leggiFileValidita(const Archivio& archivio, const QString& nome);

// I periodi in vigore per l'archivio in memoria, in validitaImportata. Un validita.nuovo intero
// che appartiene a quell'archivio (un'importazione interrotta dopo aver sostituito lista) vale al
// posto di validita, che prenderà alla prossima modifica (vedi ScritturaArchivio::inizia); uno che
// non gli appartiene, o che non è un file regolare, non conta. Il caricamento non scrive niente. Un
// validita che manca non è un errore (lo scrive solo l'importazione); uno che non si legge o è
// danneggiato si ignora: restano i periodi della tabella fornita e il risultato è il testo che lo
// dice all'utente, altrimenti vuoto.
QString caricaValiditaImportata(Archivio& archivio);
