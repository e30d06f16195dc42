#pragma once

// The share type of a row of the service list.
enum GRShareType {
    GRShareTypeEmail = 1,
    GRShareTypeTwitter = 2,
    GRShareTypeFacebook = 3,
    GRShareTypeReadItLater = 4,
    GRShareTypeInstapaper = 5,
    GRShareTypeDelicious = 6,
    GRShareTypeSafari = 7,
    GRShareTypeCopyLink = 8,
    GRShareTypeGMobilizer = 9,
    GRShareTypeIMobilizer = 10,
    GRShareTypeEvernote = 11,
    GRShareTypePinboard = 12,
    GRShareTypeSinaMiniBlog = 13,
    GRShareTypeZootool = 14,
};
