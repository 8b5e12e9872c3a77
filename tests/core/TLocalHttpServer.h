#pragma once

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

/// A tiny web server on 127.0.0.1 for the update check's tests: one answer per path, given after an optional
/// delay, or cut off in the middle. Every request's path is recorded; unknown paths get 404.
class TLocalHttpServer : public QObject
{
public:
    struct Answer
    {
        int Status = 200;
        QByteArray Body;
        /// Milliseconds before the answer starts.
        int Delay = 0;
        /// Announces twice the body's length and closes after the body, as a dropped connection would.
        bool CutOff = false;
    };

    QHash<QString, Answer> Answers;
    QStringList Requests;

    bool Listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    TLocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            }
        });
    }

private:
    void readRequest(QTcpSocket* socket)
    {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        Requests.append(path);
        const Answer answer = Answers.value(path, Answer{404, QByteArrayLiteral("not here"), 0, false});
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(answer.Delay, this, [alive, answer] {
            if (!alive)
                return;
            const qsizetype announced = answer.CutOff ? answer.Body.size() * 2 : answer.Body.size();
            alive->write("HTTP/1.1 " + QByteArray::number(answer.Status) + " X\r\nContent-Length: " +
                         QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n" + answer.Body);
            alive->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
