// Classes made by name: registered names make their class with the given arguments, unknown names
// make nothing, and each base type keeps its own names.
#include "platform/foundation/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual QString describe() const = 0;
};

struct Square : Shape {
    // The default arguments let Square and Circle also be made without arguments, which the
    // argument-free shared registry below relies on.
    explicit Square(int side = 1) : side(side) {}
    QString describe() const override { return QStringLiteral("square %1").arg(side); }
    int side;
};

struct Circle : Shape {
    explicit Circle(int radius = 1) : radius(radius) {}
    QString describe() const override { return QStringLiteral("circle %1").arg(radius); }
    int radius;
};

} // namespace

TEST(ClassRegistry, MakesRegisteredClassesByNameAndNothingForOtherNames)
{
    foundation::ClassRegistry<Shape, int> registry;
    registry.registerClass<Square>(QStringLiteral("Square"));
    // A factory can be registered in place of a class; this one doubles the radius, so creating
    // with 3 gives "circle 6".
    registry.registerClass(QStringLiteral("Circle"), [](int radius) { return std::make_unique<Circle>(radius * 2); });

    EXPECT_EQ(registry.create(QStringLiteral("Square"), 3)->describe(), "square 3");
    EXPECT_EQ(registry.create(QStringLiteral("Circle"), 3)->describe(), "circle 6");
    // An unknown name or an empty name gives nullptr rather than throwing.
    EXPECT_EQ(registry.create(QStringLiteral("Triangle"), 3), nullptr);
    EXPECT_EQ(registry.create(QString(), 3), nullptr);
    EXPECT_EQ(registry.create(QStringLiteral("square"), 3), nullptr) << "names are exact";

    registry.registerClass<Circle>(QStringLiteral("Square"));
    EXPECT_EQ(registry.create(QStringLiteral("Square"), 2)->describe(), "circle 2") << "the later registration wins";
    // Unregistering removes the name entirely, so contains reports it as gone.
    registry.unregisterClass(QStringLiteral("Square"));
    EXPECT_FALSE(registry.contains(QStringLiteral("Square")));
}

TEST(ClassRegistry, EachBaseTypeHasItsOwnSharedRegistry)
{
    // shared() is kept per set of template arguments, so ClassRegistry<Shape> and
    // ClassRegistry<Shape, int> never see each other's names. The name is removed at the end
    // because the shared registry outlives the test.
    foundation::ClassRegistry<Shape>::shared().registerClass<Square>(QStringLiteral("Thing"));
    EXPECT_TRUE(foundation::ClassRegistry<Shape>::shared().contains(QStringLiteral("Thing")));
    EXPECT_FALSE((foundation::ClassRegistry<Shape, int>::shared().contains(QStringLiteral("Thing"))));
    EXPECT_EQ(foundation::ClassRegistry<Shape>::shared().create(QStringLiteral("Thing"))->describe(), "square 1");
    foundation::ClassRegistry<Shape>::shared().unregisterClass(QStringLiteral("Thing"));
}
