#include "network/SupportRequest.h"

#include "network/CloudClient.h"
#include "network/NetLibrary.h"

#include <QRegularExpression>

namespace SupportRequest {

QString Data(const QString& type, const QString& message)
{
    QString text = type + QStringLiteral(": ") + message.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("txt=") + text;
}

bool IsTicketNumber(const QString& answer)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    const QString t = answer.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    return t.toLongLong() > 0;
}

int Send(const QString& serverSetting, const QString& type, const QString& message, QString& ticket, QString& failure)
{
    ticket.clear();
    const QString base = CloudClient::ServerBase(serverSetting);
    if (base.isEmpty()) {
        failure = QStringLiteral("the cloud server is not set");
        return -1;
    }
    QString answer;
    if (NetLibrary::SendRequest(base + QLatin1String(CloudClient::kSupportPath), Data(type, message), answer,
                                &failure) != 0)
        return -1;
    if (!IsTicketNumber(answer)) {
        failure = QStringLiteral("the server's answer is not a ticket number");
        return -1;
    }
    ticket = answer.trimmed();
    return 1;
}

} // namespace SupportRequest
