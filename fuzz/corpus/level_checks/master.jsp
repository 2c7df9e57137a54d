{
  "levels": [
    {
      "name": "Meadow Morning",
      "description": ["Join dots of one colour.", "Lift your finger to clear them."],
      "tips": ["Drag across three blue dots"],
      "columns": 6, "rows": 6,
      "moves_limit": 15,
      "powerups": [],
      "starting_board": {"31": 1, "32": 1, "33": 1, "25": 4, "26": 2, "27": 5},
      "tutorialPointerPath": [31, 32, 33],
      "objectives": [{"type": 1, "targetValue": 25}],
      "star_thresholds": [40, 70, 100]
    },
    {
      "name": "Loop the Loop",
      "description": ["Close a loop to clear every dot of its colour."],
      "tips": ["A square of four dots is a loop", "Loops give moves back"],
      "tips_mode": 1,
      "columns": 6, "rows": 6,
      "moves_limit": 20,
      "max_moves_bonus": 6,
      "starting_board": {"15": 4, "16": 4, "21": 4, "22": 4},
      "tutorialPointerPath": [15, 16, 22, 21, 15],
      "objectives": [
        {"type": 3, "targetValue": 2},
        {"type": 2, "color": 4, "targetValue": 4}
      ],
      "star_thresholds": [100, 160, 220]
    },
    {
      "name": "Against the Clock",
      "description": ["Every loop adds seconds to the clock."],
      "tips": ["Big loops earn more time", "Loops buy you time", "Green dots are the ones to chase"],
      "tips_mode": 2,
      "columns": 7, "rows": 7,
      "time_limit": 60,
      "time_bonus_nerf": 2,
      "max_time_bonus": 30,
      "objectives": [
        {"type": 5, "targetValue": 6},
        {"type": 1, "color": 2, "targetValue": 30, "playSound": true}
      ],
      "star_thresholds": [150, 250, 350]
    },
    {
      "name": "Holes and Blocks",
      "description": ["Clear dots next to a block to crack it."],
      "columns": 7, "rows": 7,
      "moves_limit": 25,
      "empties": [1, 7, 25, 43, 49],
      "blocks": [17, 17, 19, 31, 33, 33, 33],
      "objectives": [
        {"type": 2, "minChainLength": 4, "targetValue": 4},
        {"type": 2, "chainWidth": 3, "chainHeight": 1, "targetValue": 2}
      ],
      "star_thresholds": [120, 200, 280]
    },
    {
      "name": "Bubble Bath",
      "description": ["Clear the dots over the bubbles to pop them."],
      "columns": 6, "rows": 7,
      "moves_limit": 20,
      "bubbles": [14, 15, 16, 17, 21, 21, 22, 22],
      "objectives": [
        {"type": 7, "targetValue": 6},
        {"type": 4, "targetValue": 1, "targetValueType": 3}
      ],
      "star_thresholds": [80, 140, 200]
    },
    {
      "name": "Animal Rescue",
      "description": ["Close a loop around an animal to bring it home."],
      "columns": 7, "rows": 7,
      "moves_limit": 25,
      "max_moves_bonus": 4,
      "captures": [{"0": 4}, {"0": 4}, {"25": 3}],
      "capturesOnScreenAtOnce": 2,
      "objectives": [
        {"type": 6, "capture_obj": 4, "targetValue": 2},
        {"type": 6, "capture_obj": 3, "targetValue": 1}
      ],
      "star_thresholds": [120, 200, 280]
    },
    {
      "name": "Sweet Delivery",
      "description": ["Clear the dots under a cupcake to bring it down."],
      "columns": 6, "rows": 8,
      "moves_limit": 25,
      "drops": [{"0": 1}, {"3": 3}, {"0": 1}],
      "dropsOnScreenAtOnce": 2,
      "objectives": [
        {"type": 8, "drop_obj": 1, "targetValue": 2},
        {"type": 8, "drop_obj": 3, "targetValue": 1}
      ],
      "star_thresholds": [100, 170, 240]
    },
    {
      "name": "Exactly One",
      "description": ["Make exactly one loop, no more."],
      "columns": 6, "rows": 6,
      "colors": [1, 2, 3, 4],
      "color_weighting": [2, 1, 1, 1],
      "moves_limit": 15,
      "powerups": ["popper"],
      "objectives": [
        {"type": 3, "targetValue": 1, "targetValueType": 2},
        {"type": 1, "targetValue": 40}
      ],
      "bonusPointsForExtraMoves": 15,
      "star_thresholds": [70, 120, 170]
    },
    {
      "name": "Warm-up",
      "description": ["No objectives: just score."],
      "columns": 5, "rows": 5,
      "moves_limit": 10,
      "powerups": ["reshuffler", "yinyang"],
      "star_thresholds": [30, 50, 70]
    },
    {
      "name": "Big Field",
      "description": ["A wide meadow of dots."],
      "columns": 12, "rows": 12,
      "moves_limit": 30,
      "objectives": [{"type": 1, "targetValue": 150}],
      "star_thresholds": [200, 300, 400]
    }
  ]
}
