#pragma once

// An overlay of the base family, shown and hidden through OWLoadingFactory.
class OWLoading {
public:
    virtual ~OWLoading() = default;
    virtual void show() = 0;
    virtual void hide(bool successed) = 0;
};
