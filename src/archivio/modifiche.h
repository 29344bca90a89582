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

// Fra i record in uso di lista, in record, le posizioni (da 1) di quelli il cui comune, senza spazi
// ai lati, è uguale a nome senza spazi ai lati; maiuscole e minuscole contano. Si confrontano i
// byte del campo, senza decodificare niente: un nome con un carattere che Windows-1252 non sa
// rappresentare non trova niente.
QList<int> posizioniDelNome(QByteArrayView record, const QString& nome);

// Aggiunge il record in fondo: prima in lista, poi il nuovo numero in impost.
EsitoModifica aggiungiRecord(Archivio& archivio, const RecComune& record);

// Aggiunge in fondo tutti i record, nello stesso modo; se non entrano tutti nell'archivio non ne
// aggiunge nessuno.
EsitoModifica aggiungiInFondo(Archivio& archivio, const QList<RecComune>& record);

// Riscrive i record alle posizioni date, tutti o nessuno: se una scrittura fallisce si rimettono
// i byte di prima; lista va sul disco una volta, alla fine.
EsitoModifica sostituisciRecordi(Archivio& archivio,
                                 const QList<std::pair<int, RecComune>>& record);

// Fra le posizioni in lista dei record con il nome cercato (almeno una, in ordine di lista),
// quella su cui agire.
using ScegliPosizione = std::function<int(const QList<int>& posizioni)>;

// Toglie il record il cui comune è nome (confrontato come in posizioniDelNome), quello che scegli
// indica se sono più d'uno: l'archivio si blocca e si legge una volta sola per la ricerca e la
// cancellazione. lista viene ricostruita per intero in canc, portata sul disco e messa al posto di
// lista in un solo passo; poi si scrive il numero in impost. Un errore dopo la sostituzione di
// lista dà fattaConAvviso: il comune è cancellato. posizione riceve la riga tolta. Se nessun record
// ha quel nome non si cambia niente, l'esito è nonTrovato e posizione è 0.
EsitoModifica eliminaPerNome(Archivio& archivio, const QString& nome, const ScegliPosizione& scegli,
                             int& posizione);

// Lo stesso per riscrivere il record: nuovo dà il record da scrivere alla posizione scelta.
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
