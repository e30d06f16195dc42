#pragma once

// An overlay of the tablet family, shown and hidden through OWIpadLoadingFactory.
class OWIpadLoading {
public:
    virtual ~OWIpadLoading() = default;
    virtual void show() = 0;
    virtual void hide(bool successed) = 0;
};
