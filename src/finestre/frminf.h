#pragma once

#include "archivio/reccomune.h"
#include "finestre/campocodice.h"
#include "operazioni/riquadrocomuni.h"
#include "operazioni/testodistato.h"

#include <QList>
#include <QWidget>

struct Archivio;
struct DatiPersona;
struct Ricalcolo;
class ComportamentoCampi;
class ElencoComuni;
class ListaScelta;
class Messaggi;
class ModelloComuni;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

// La finestra di lavoro: a sinistra l'elenco dei comuni, al centro il calcolo del codice fiscale
// e i dati del comune scelto, a destra una breve guida.
class FrmINF : public QWidget
{
    Q_OBJECT

public:
    // Costruisce i controlli e riempie gli elenchi dall'archivio.
    FrmINF(Archivio& archivio, Messaggi& messaggi, QWidget* genitore = nullptr);

    // Dopo che tabComuni è cambiata tutta insieme (ricaricata, o cambiata da un aggiornamento), con
    // l'elenco dei comuni e le liste che l'hanno già seguita: il comune scelto si ritrova nella
    // tabella nuova e resta quello (vedi mostraRitrovato); se c'è da dirne qualcosa, lo dice un
    // messaggio. La finestra lo fa da sé
    // alla fine di ogni modifica dell'archivio che non viene dal riquadro (vedi seguiTabella).
    void ritrovaScelta();
    // L'esito di un'azione nella riga di stato, che resta fino alla prossima azione o al prossimo
    // cambiamento di campo o di dati (vedi TestoDiStato).
    void mostraEsito(const QString& testo);
    // Il testo del campo del codice fiscale, com'è.
    QString codiceMostrato() const;
    // I dati della persona come sono nei campi.
    DatiPersona datiInseriti() const;

signals:
    // Il testo da mostrare nella riga di stato.
    void stato(const QString& testo);
    // Dopo ogni cambiamento dei dati della persona, o dell'archivio che ne dà il luogo.
    void datiCambiati();

private:
    void creaControlli();
    void creaCalcolo();
    void creaDatiComune();
    void creaGuida();
    // Per ogni controllo che prende dati o comandi, in una tabella sola: il nome e la
    // descrizione per la tecnologia assistiva, l'etichetta legata, l'ordine di Tab, e il
    // comportamento (testo della riga di stato, Invio e frecce, solo cifre), che restituisce.
    ComportamentoCampi* legaControlli();

    // Combo2 e Combo3 seguono la tabella come l'elenco dei comuni: dopo ogni suo cambiamento o,
    // in una modifica dell'archivio di più righe, alla fine, una volta.
    void seguiTabella();
    // Dopo un cambiamento della tabella: le due liste rifatte, con le stesse voci scelte (vedi
    // rifaiComuni).
    void rifaiListe(int rigaScelta);

    void riempiSesso();
    // Le sigle di tabComuni in Combo2, con la stessa provincia scelta di prima.
    void riempiProvince();
    // La lista dei comuni della provincia scelta in Combo2, senza nessun comune scelto.
    void riempiComuni();
    // La stessa lista, con lo stesso comune scelto: quello della riga rigaScelta se ha ancora il
    // nome scelto, altrimenti il primo con quel nome (0: la riga non si sa o non c'è più). Se la
    // lista non ha più quel nome, il comune scelto resta fra le voci, al suo posto, e non dà più
    // un codice.
    void rifaiComuni(int rigaScelta);
    void comuneScelto(const QModelIndex& voce);
    // Nella provincia scelta nessun comune comincia con quanto scritto in Combo3.
    void comuneNonTrovato(const QString& scritto);
    // Il comune della provincia che il registro dei luoghi chiama con nome (l'altra lingua, il
    // nome per intero, il nome di prima), scelto in Combo3; il testo per la riga di stato, vuoto
    // se nessuno.
    QString scegliDalRegistro(const QString& nome);
    // Che cosa danno i dati a video.
    Ricalcolo decisione() const;
    // Ricalcola il codice fiscale dopo ogni cambiamento dei dati della persona.
    void ricalcolaCodice();
    // Dopo un cambiamento che non ricalcola (un'altra provincia, l'archivio modificato): dice
    // soltanto se il codice a video è ancora quello dei dati.
    void controllaCodice();
    // Il codice a video appare normale se è quello che i dati danno, superato se non lo è più.
    void segnaCodice(const Ricalcolo& ricalcolo);
    // La domanda prima di copiare un codice superato.
    bool confermaCopiaCodice(CampoCodice::Stato stato);

    // I quattro pulsanti del riquadro dei comuni; gli altri tre sono i casi d'uso di
    // RiquadroComuni.
    void nuovoComune();
    void inserisciComune();
    void modificaComune();
    void cancellaComune();
    // I campi del riquadro e i loro testi, nell'ordine dei campi del record.
    const std::array<QLineEdit*, RecComune::numCampi>& caselle() const { return caselleDelRecord; }
    RecComune::Testi testiDelPannello() const;
    // Dopo una ricarica della tabella, il comune ritrovato: scelto in List1, e nel riquadro i
    // campi cambiati altrove che l'utente non ha toccato.
    void mostraRitrovato(const QList<Campo>& campi, const RecComune& record);
    // Dopo un inserimento o una modifica: il comune della riga diventa quello scelto, a vista e
    // scelto in List1, con la sua sigla in Combo2.
    void mostraComune(int riga);

    Archivio& archivio;
    Messaggi& messaggi;
    RiquadroComuni riquadro;

    QLabel* Label15;
    ModelloComuni* comuni;
    ElencoComuni* List1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QLabel* Label12;

    QLabel* Picture1;
    QLabel* Label14;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label7;
    QLineEdit* Text1;
    QLineEdit* Text2;
    ListaScelta* Combo1;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    ListaScelta* Combo2;
    ListaScelta* Combo3;
    CampoCodice* Text15;

    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* Text8;
    QLineEdit* Text9;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLineEdit* Text12;
    QLineEdit* Text13;
    QLineEdit* Text14;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    std::array<QLineEdit*, RecComune::numCampi> caselleDelRecord{}; // Text6..Text14 per campo

    bool inModifica = false; // fra l'inizio e la fine di una modifica di più righe
    bool daRifare = false;   // la tabella è cambiata durante la modifica
    TestoDiStato testoDiStato;
};
