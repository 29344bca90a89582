/*
 * Downloads one file into memory through Qt's network classes. avvia() sends the request and
 * connects the reply's signals; data then gathers in ricevuti while the silenzio timer watches for
 * pauses. Stops decided here go through ferma(), which notes the reason and aborts the reply.
 * Aborted or not, the reply's finished signal leads to concludi(), which settles the outcome and
 * emits finito(), so the results are to be read after that signal.
 */
#include "rete/scaricamento.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>

namespace {

QString megabyte(qint64 byte)
{
    return QStringLiteral("%1 MB").arg(byte / (1024 * 1024));
}

} // namespace

Scaricamento::Scaricamento(QUrl indirizzo, Limiti limiti, QObject* genitore)
    : QObject(genitore), da(std::move(indirizzo)), limiti(limiti),
      rete(new QNetworkAccessManager(this)), silenzio(new QTimer(this))
{
    silenzio->setSingleShot(true);
    silenzio->setInterval(limiti.attesa);
    // The message gives whole seconds, at least 1: 30000 ms gives 30, while 400 ms would divide to
    // 0.
    connect(silenzio, &QTimer::timeout, this, [this] {
        ferma(QStringLiteral("il server non manda più niente da %1 secondi")
                  .arg(std::max(1, this->limiti.attesa / 1000)));
    });
}

Scaricamento::~Scaricamento()
{
    // abort() emits finished: without disconnecting first, concludi() would run and emit finito()
    // from an object being destroyed.
    if (risposta) {
        risposta->disconnect(this);
        risposta->abort();
    }
}

void Scaricamento::avvia()
{
    // This holds for the whole application, not just for this download.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest richiesta(da);
    // Ogni rinvio passa da redirected(), che lo permette soltanto verso https.
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                           QNetworkRequest::UserVerifiedRedirectPolicy);
    richiesta.setMaximumRedirectsAllowed(limiti.rinvii);
    richiesta.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("CodiceFiscale"));
    risposta = rete->get(richiesta);

    connect(risposta, &QNetworkReply::redirected, this, [this](const QUrl& verso) {
        // Even a download begun over http on this computer can be sent on only to https.
        if (verso.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
            emit risposta->redirectAllowed();
        else
            ferma(QStringLiteral("il server rinvia a un indirizzo che non è https (%1)")
                      .arg(verso.toDisplayString()));
    });
    // The errors are noted but not ignored, so the handshake still fails and concludi() puts these
    // texts in its message.
    connect(risposta, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errori) {
        for (const QSslError& e : errori)
            erroriCertificato << e.errorString();
    });
    connect(risposta, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant lunghezza = risposta->header(QNetworkRequest::ContentLengthHeader);
        if (lunghezza.isValid() && lunghezza.toLongLong() > limiti.byte)
            ferma(QStringLiteral("il file è di %1, più del massimo di %2")
                      .arg(megabyte(lunghezza.toLongLong()), megabyte(limiti.byte)));
    });
    connect(risposta, &QNetworkReply::readyRead, this, [this] {
        // Restarts the countdown, so it measures the pause between arrivals and not the whole
        // duration.
        silenzio->start();
        // Mai più di un byte oltre il limite, che basta a dire che il file è troppo grande.
        ricevuti += risposta->read(limiti.byte + 1 - ricevuti.size());
        // With a limit of 100 and 90 bytes held, at most 11 are read: 101 stops, exactly 100
        // passes.
        if (ricevuti.size() > limiti.byte) {
            ferma(QStringLiteral("il file supera il massimo di %1").arg(megabyte(limiti.byte)));
            // abort() has already run concludi(), which sets risposta to null: going on would
            // dereference it.
            return;
        }
        const QVariant lunghezza = risposta->header(QNetworkRequest::ContentLengthHeader);
        emit avanzamento(ricevuti.size(), lunghezza.isValid() ? lunghezza.toLongLong() : -1);
    });
    connect(risposta, &QNetworkReply::finished, this, &Scaricamento::concludi);
    silenzio->start();
}

void Scaricamento::annulla()
{
    if (!risposta)
        return;
    // Set before ferma(), because concludi() runs inside that call and reads it.
    fermatoDallUtente = true;
    ferma(QString());
}

void Scaricamento::ferma(const QString& perche)
{
    if (motivo.isEmpty())
        motivo = perche;
    if (risposta)
        risposta->abort();
}

void Scaricamento::concludi()
{
    // A later timeout would write a reason into motivo after the outcome is settled.
    silenzio->stop();
    QNetworkReply* r = risposta;
    if (!r)
        return;
    risposta = nullptr;
    r->deleteLater();
    const int stato = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant lunghezza = r->header(QNetworkRequest::ContentLengthHeader);
    // The order matters: an abort from ferma() also leaves an error on the reply, and a 404 sets
    // both status and error, so the more specific cause is tested first. stato is 0 when no HTTP
    // answer came.
    if (fermatoDallUtente || !motivo.isEmpty()) {
        // Già detto perché, o annullato.
    } else if (r->error() == QNetworkReply::SslHandshakeFailedError) {
        motivo =
            QStringLiteral("il certificato del server non è valido, la connessione è stata "
                           "rifiutata (%1)")
                .arg(erroriCertificato.isEmpty() ? r->errorString()
                                                 : erroriCertificato.join(QStringLiteral("; ")));
    } else if (r->error() == QNetworkReply::TooManyRedirectsError) {
        motivo = QStringLiteral("il server rinvia più di %1 volte").arg(limiti.rinvii);
    } else if (stato != 0 && stato != 200) {
        motivo = QStringLiteral("il server ha risposto %1 %2")
                     .arg(stato)
                     .arg(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                     .trimmed();
    } else if (r->error() != QNetworkReply::NoError) {
        motivo = QStringLiteral("lo scaricamento si è interrotto (%1)").arg(r->errorString());
    } else if (lunghezza.isValid() && lunghezza.toLongLong() != ricevuti.size()) {
        // Il server ha chiuso prima della fine: come un errore della connessione, che Qt dà
        // oppure no secondo quando arriva la chiusura.
        motivo = QStringLiteral("lo scaricamento si è interrotto (sono arrivati %1 byte dei %2 "
                                "annunciati)")
                     .arg(ricevuti.size())
                     .arg(lunghezza.toLongLong());
    }
    finitoBene = motivo.isEmpty() && !fermatoDallUtente;
    if (!finitoBene)
        ricevuti.clear();
    emit finito();
}
