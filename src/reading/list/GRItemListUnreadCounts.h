#pragma once

class GRAccount;
class GRTag;

// Brings the unread counts in line with the unread items a fetch left in the tag: a feed or person
// passes the difference on to its folders, itself and all items; a folder with one child passes it
// to that child and all items; any other tag takes its own count of unread items.
namespace GRItemListUnreadCounts {
void reconcile(GRTag *tag, GRAccount *account);
}
