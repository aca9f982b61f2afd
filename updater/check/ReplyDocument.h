#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class CXML_Element;

// Whether an update-check reply holds its XML document whole. The XML parser is
// tolerant: it builds what it can of a document that is cut short, so a reply
// that lost its end (a connection closed early, a chunked body whose framing
// broke, which Qt ends without an error) would be judged as if it were the
// service's whole answer, offering its first modules and silently dropping the
// rest.
//
// The parser itself decides: a reply is whole when it read the root element
// through its end. No second reading of the markup stands beside it, so the
// verdict cannot differ from the parser's on any document (a DOCTYPE's internal
// subset, with its comments, quotes and brackets, is passed over as the parser
// passes over it). What follows the root is never read, by the parser either.
class ReplyDocument
{
public:
    // The reply's root element, parsed as the update check reads it (null when
    // there is none). *whyNotWhole is empty when the bytes hold a whole document,
    // or no XML document at all (they do not start with markup: an error page in
    // plain text, the caller's to refuse); otherwise why the document is not
    // whole, in words for the log.
    static std::unique_ptr<CXML_Element> parse(const QByteArray &bytes, QString *whyNotWhole);
    // Only the verdict of parse.
    static QString whyNotWhole(const QByteArray &bytes);
    // The same for a file; empty when the file cannot be read (the reader of the
    // reply says so itself).
    static QString whyFileNotWhole(const QString &path);
};
