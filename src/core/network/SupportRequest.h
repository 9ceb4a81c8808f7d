#pragma once
// The support request without windows: the data sent and what counts as an answer.
#include <QString>

namespace SupportRequest {
// The request data: the one field "txt" with the type, ": " and the trimmed message. The
// message travels as typed (the network library form-encodes it); its line breaks become
// plain line feeds, as the data's own fields are separated by CR LF.
QString Data(const QString& type, const QString& message);

// True when the answer is a ticket number: 1 to 18 decimal digits, not all zeros (blanks
// around it ignored). An error page or anything else is not.
bool IsTicketNumber(const QString& answer);

// Sends the request to the support address of the server setting. 1 with the ticket number
// when the server took it; -1 otherwise, failure then says why.
int Send(const QString& serverSetting, const QString& type, const QString& message, QString& ticket,
         QString& failure);
} // namespace SupportRequest
