#pragma once

#include "Slider.h"

#include <QWidget>

#include <memory>

// A slider in a window of its own, which nothing of a run lets go, and what
// its one subscriber was last told: the witness a slot's next call is judged
// by (promise (b): what a call raises reaches its subscribers before it
// returns).
struct WitnessSlider
{
    WitnessSlider()
    {
        slider.Create(&host);
        slider.SetRange(0, 100);
        slider.SetValue(0);
        std::shared_ptr<int> heard = told;
        slider.OnValueChanged.Subscribe([heard](int value) { *heard = value; });
    }
    WitnessSlider(const WitnessSlider &) = delete;
    WitnessSlider &operator=(const WitnessSlider &) = delete;

    QWidget host;
    AUILib::Slider slider;
    std::shared_ptr<int> told = std::make_shared<int>(-1);
};
