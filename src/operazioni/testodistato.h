#pragma once

#include <QObject>
#include <QString>

// Che cosa dice la riga di stato della finestra di lavoro. Tre voci, dalla più forte:
// - l'esito dell'ultima azione (un comune inserito, un archivio importato), che resta finché non
//   viene un'altra azione, l'utente non cambia i dati o non passa a un altro campo (o il mouse non
//   passa sul form scoperto, che svuota sempre la riga), qualunque cosa dica intanto il ricalcolo
//   (il codice superato ha già il suo segno accanto al campo);
// - l'avviso dei dati (il codice a video superato, le note sotto un codice che vale), che si
//   rimette a ogni cambiamento dei dati finché vale, e copre l'aiuto del campo;
// - l'aiuto del campo che ha il fuoco, che a ogni entrata in un campo prende il posto dell'avviso.
// Quando l'avviso non vale più la riga riprende l'aiuto che copriva.
class TestoDiStato : public QObject
{
    Q_OBJECT

public:
    explicit TestoDiStato(QObject* genitore = nullptr);

    // Il campo ha preso il fuoco; con testo vuoto, il mouse è sul form scoperto e la riga si
    // svuota. Un campo diverso da quello dell'esito, o il form scoperto, toglie l'esito.
    void aiuto(const QObject* campo, const QString& testo);
    // Dopo ogni ricalcolo: l'avviso che danno i dati, vuoto se nessuno.
    void avviso(const QString& testo);
    // L'utente ha cambiato i dati della persona: l'esito dell'azione di prima non vale più.
    void datiCambiati();
    // L'esito di un'azione, mentre il fuoco è in campo (nullptr se non si sa ancora).
    void esito(const QObject* campo, const QString& testo);

    // Il testo che la riga di stato mostra ora.
    QString testo() const;

signals:
    // Il testo della riga di stato è da rimettere (anche uguale a prima).
    void cambiato(const QString& testo);

private:
    void mostra();

    QString testoAiuto;
    QString testoAvviso;
    bool avvisoSopra = false; // l'avviso copre l'aiuto
    QString testoEsito;
    const QObject* campoEsito = nullptr; // il campo che aveva il fuoco quando è venuto l'esito
};
