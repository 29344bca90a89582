#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Lo scaricamento di un file di dati, da leggere poi come un file scelto dall'utente: in memoria
// e mai oltre il limite, niente sul disco. https con i certificati del sistema, verificati (un
// certificato scaduto, firmato da sé o di un altro nome si rifiuta e non si legge niente);
// rinvii soltanto verso https e al più cinque; il proxy del sistema; ci si ferma se il server
// non manda niente per un po'. Lavora nel ciclo degli eventi di chi lo usa: avvia() torna subito
// e finito() arriva alla fine, riuscita, fallita o annullata.
class Scaricamento : public QObject
{
    Q_OBJECT

public:
    struct Limiti
    {
        qint64 byte;        // il più grande file che si accetta
        int attesa = 30000; // millisecondi senza che arrivi niente
        int rinvii = 5;
    };

    Scaricamento(QUrl indirizzo, Limiti limiti, QObject* genitore = nullptr);
    ~Scaricamento() override;

    void avvia();
    // Ferma lo scaricamento: finito() arriva, senza errore e senza byte.
    void annulla();

    bool riuscito() const { return finitoBene; }
    bool annullato() const { return fermatoDallUtente; }
    // Il file, se riuscito.
    const QByteArray& byte() const { return ricevuti; }
    // Perché non è riuscito (vuoto se riuscito o annullato), da mostrare dopo l'indirizzo.
    const QString& errore() const { return motivo; }
    const QUrl& indirizzo() const { return da; }

signals:
    void avanzamento(qint64 ricevuti, qint64 totale); // totale -1 se il server non lo dice
    void finito();

private:
    void ferma(const QString& perche);
    void concludi();

    QUrl da;
    Limiti limiti;
    QNetworkAccessManager* rete;
    QTimer* silenzio;
    QPointer<QNetworkReply> risposta;
    QByteArray ricevuti;
    QString motivo;
    QStringList erroriCertificato;
    bool finitoBene = false;
    bool fermatoDallUtente = false;
};
