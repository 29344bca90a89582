#pragma once

#include "archivio/caricamento.h"

#include <QList>

#include <functional>
#include <optional>

// Le modifiche dell'archivio. Ognuna blocca l'archivio per il suo lavoro sui file e, prima di
// scrivere, controlla che lista e impost siano ancora quelli che questa copia del programma ha
// letto o scritto per ultima: se un'altra copia li ha cambiati, ricarica la tabella e non fa la
// modifica (cambiataAltrove). Se fallisce lascia tabella e file come erano (nonFatta); se riesce
// i file sono sul disco. L'ordine delle scritture fa sì che un'interruzione in qualunque punto
// lasci sul disco l'archivio vecchio o quello nuovo (al più con un impost che annuncia un record
// in più, che il caricamento ignora).

// Le posizioni in lista (da 1 a numComuni) dei record il cui comune, senza spazi ai lati, è
// uguale a nome senza spazi ai lati; maiuscole e minuscole contano. Un nome con un carattere che
// Windows-1252 non sa rappresentare non trova niente. Anche la ricerca si accorge di un archivio
// cambiato da un'altra copia.
EsitoModifica cercaNome(Archivio& archivio, const QString& nome, QList<int>& posizioni);

// Aggiunge il record in fondo: prima in lista, poi il nuovo numero in impost.
EsitoModifica aggiungiRecord(Archivio& archivio, const RecComune& record);

// Aggiunge in fondo tutti i record, nello stesso modo; se non entrano tutti nell'archivio non ne
// aggiunge nessuno.
EsitoModifica aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record);

// Riscrive il record alla posizione data.
EsitoModifica sostituisciRecord(Archivio& archivio, int posizione, const RecComune& record);

// Riscrive i record alle posizioni date, tutti o nessuno: se una scrittura fallisce si rimettono
// i byte di prima; lista va sul disco una volta, alla fine.
EsitoModifica sostituisciRecordi(Archivio& archivio,
                                 const QList<std::pair<int, RecComune>>& record);

// Toglie il record alla posizione data: lista viene ricostruita per intero in canc, portata sul
// disco e messa al posto di lista in un solo passo; poi si scrive il numero in impost. Un errore
// dopo la sostituzione di lista dà fattaConAvviso: il comune è cancellato.
EsitoModifica eliminaRecord(Archivio& archivio, int posizione);

// Fra le posizioni in lista dei record con il nome cercato (almeno una, in ordine di lista),
// quella su cui agire.
using ScegliPosizione = std::function<int(const QList<int>& posizioni)>;

// Come eliminaRecord, per il record il cui comune è nome (confrontato come in cercaNome), quello
// che scegli indica se sono più d'uno: l'archivio si blocca e si legge una volta sola per la
// ricerca e la cancellazione. posizione riceve la riga tolta; 0 se nessun record ha quel nome, e
// allora non si cambia niente e l'esito è fatta.
EsitoModifica eliminaPerNome(Archivio& archivio, const QString& nome, const ScegliPosizione& scegli,
                             int& posizione);

// Lo stesso per sostituisciRecord: nuovo dà il record da scrivere alla posizione scelta.
EsitoModifica sostituisciPerNome(Archivio& archivio, const QString& nome,
                                 const ScegliPosizione& scegli,
                                 const std::function<RecComune(int posizione)>& nuovo,
                                 int& posizione);

// L'importazione dell'archivio dell'ANPR, tutta o niente: i record da segnare al loro posto, i
// nuovi in fondo e, se c'è, il file validita con i periodi dati. lista si ricostruisce per intero
// in canc e prende il suo posto in un solo passo, dopo che impost annuncia i record nuovi (che il
// caricamento ignora finché lista non li ha) e che validita.nuovo, con l'impronta dell'archivio
// nuovo, è sul disco; poi validita.nuovo diventa validita. Un errore dopo la sostituzione di lista
// dà fattaConAvviso: l'archivio è quello nuovo e i periodi in vigore sono quelli nuovi, anche se
// validita.nuovo non ha preso il suo posto (lo prende alla prossima modifica, e fino ad allora il
// caricamento lo usa).
//
// Se un'altra copia ha cambiato l'archivio dopo la preparazione, rifai (se c'è) la rifà sotto il
// blocco, sulla tabella appena ricaricata, e l'importazione scrive quello che restituisce; il
// controllo si ripete, al più tentativiImportazione volte, prima di rinunciare con
// cambiataAltrove. Un rifai che restituisce nullopt (non c'è più niente da scrivere, o non si
// può) rinuncia subito.
struct ContenutoImportazione
{
    QList<std::pair<int, RecComune>> daSegnare;
    QList<RecComune> daAggiungere;
    std::optional<ValiditaImportata> validita;
};
using RifaiImportazione = std::function<std::optional<ContenutoImportazione>(const Archivio&)>;
constexpr int tentativiImportazione = 3;
EsitoModifica scriviImportazione(Archivio& archivio,
                                 const QList<std::pair<int, RecComune>>& daSegnare,
                                 const QList<RecComune>& daAggiungere,
                                 const std::optional<ValiditaImportata>& validita,
                                 const RifaiImportazione& rifai = {});
