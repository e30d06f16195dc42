#pragma once

class GRImageRequest;

// Told once when a picture request ends, with data or with an error (never after a cancel).
class GRImageRequestDelegate {
public:
    virtual ~GRImageRequestDelegate() = default;
    virtual void imageRequestDidFinishedLoad(GRImageRequest *request) = 0;
};
