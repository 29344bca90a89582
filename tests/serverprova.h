#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// Un server HTTP vero, sull'indirizzo del computer stesso (127.0.0.1), che lavora nel ciclo degli
// eventi del test: a ogni percorso la sua risposta, scritta byte per byte come la scriverebbe un
// server (intera, tagliata a metà, ferma, enorme, un rinvio).
class ServerProva
{
public:
    using Risposta = std::function<void(QTcpSocket*)>;

    ServerProva()
    {
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto richiesta = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, richiesta] {
                    *richiesta += socket->readAll();
                    if (!richiesta->contains("\r\n\r\n") || richiesta->isEmpty())
                        return;
                    const QList<QByteArray> riga =
                        richiesta->left(richiesta->indexOf("\r\n")).split(' ');
                    richiesta->clear();
                    const QString percorso =
                        riga.size() > 1 ? QString::fromLatin1(riga[1]) : QString();
                    richieste << percorso;
                    const auto r = risposte.constFind(percorso);
                    if (r != risposte.constEnd())
                        (*r)(socket);
                    else
                        socket->write(intestazione(404, "Not Found", 0));
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        avviato = server.listen(QHostAddress::LocalHost);
    }

    bool valido() const { return avviato; }
    QString indirizzo(const QString& percorso) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(percorso);
    }

    static QByteArray intestazione(int stato, const char* frase, qint64 lunghezza,
                                   const QByteArray& altre = {})
    {
        QByteArray testo = "HTTP/1.1 " + QByteArray::number(stato) + ' ' + frase + "\r\n";
        if (lunghezza >= 0)
            testo += "Content-Length: " + QByteArray::number(lunghezza) + "\r\n";
        else
            testo += "Connection: close\r\n";
        return testo + altre + "\r\n";
    }

    // Il corpo intero, con la sua lunghezza.
    void intero(const QString& percorso, const QByteArray& corpo, int stato = 200,
                const char* frase = "OK", const QByteArray& tipo = "text/csv")
    {
        risposte.insert(percorso, [=](QTcpSocket* s) {
            s->write(intestazione(stato, frase, corpo.size(), "Content-Type: " + tipo + "\r\n") +
                     corpo);
        });
    }
    // Annuncia il corpo intero, ne manda la metà e chiude la connessione.
    void aMeta(const QString& percorso, const QByteArray& corpo)
    {
        risposte.insert(percorso, [=](QTcpSocket* s) {
            s->write(intestazione(200, "OK", corpo.size()) + corpo.left(corpo.size() / 2));
            s->disconnectFromHost();
        });
    }
    // Manda l'inizio e poi più niente, senza chiudere.
    void fermo(const QString& percorso, const QByteArray& corpo)
    {
        risposte.insert(percorso, [=](QTcpSocket* s) {
            s->write(intestazione(200, "OK", corpo.size()) + corpo.left(1000));
        });
    }
    // Un corpo di byte byte, con la lunghezza annunciata o (senza) fino alla chiusura; a pezzi da
    // un megabyte, ciascuno quando il precedente è partito.
    void enorme(const QString& percorso, qint64 byte, bool conLunghezza)
    {
        risposte.insert(percorso, [=](QTcpSocket* s) {
            s->write(intestazione(200, "OK", conLunghezza ? byte : -1));
            auto mandati = std::make_shared<qint64>(0);
            const auto pezzo = [s, mandati, byte] {
                if (s->bytesToWrite() > 0)
                    return;
                if (*mandati >= byte) {
                    s->disconnectFromHost();
                    return;
                }
                const qint64 n = std::min<qint64>(1024 * 1024, byte - *mandati);
                *mandati += n;
                s->write(QByteArray(n, 'x'));
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, pezzo);
            pezzo();
        });
    }
    // Un rinvio a un altro indirizzo.
    void rinvio(const QString& percorso, const QString& verso)
    {
        risposte.insert(percorso, [=](QTcpSocket* s) {
            s->write(intestazione(302, "Found", 0, "Location: " + verso.toLatin1() + "\r\n"));
        });
    }

    QStringList richieste; // i percorsi chiesti, in ordine

private:
    QTcpServer server;
    bool avviato = false;
    QHash<QString, Risposta> risposte;
};
